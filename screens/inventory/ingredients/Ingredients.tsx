import { useQuery } from '@tanstack/react-query'
import { PlusIcon } from 'lucide-react'
import { useMemo } from 'react'
import { useTranslation } from 'react-i18next'
import { can, usePermissions } from '@/app/access/use-permissions'
import { tableBinding } from '@/app/components/data-table'
import { PageHeader } from '@/app/components/page-header'
import { useDialogParam, useScreenSearch } from '@/app/routes/list-filters'
import { useActiveOrgId } from '@/app/scope/scope-data'
import { useScope } from '@/app/scope/use-scope'
import { Button } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'
import { ingredientsFilters } from '../routes'
import { IngredientDialog } from './components/IngredientDialog'
import { IngredientsTable } from './components/IngredientsTable'
import { visibleIngredients, type IngredientFilter } from './ingredients-list'
import { branchStockQueryOptions, catalogQueryOptions } from './queries'

const FILTERS: readonly IngredientFilter[] = ['all', 'low', 'uncounted']

export function Ingredients() {
  const { t } = useTranslation()
  const orgId = useActiveOrgId()!
  const { branchId } = useScope()
  const view = usePermissions()
  const filters = useScreenSearch(ingredientsFilters)
  const dialog = useDialogParam('edit')
  const catalog = useQuery(catalogQueryOptions(orgId))
  const stock = useQuery({ ...branchStockQueryOptions(branchId ?? ''), enabled: branchId !== null })
  const stockById = useMemo(
    () =>
      branchId && stock.data ? new Map(stock.data.map((s) => [s.org_ingredient_id, s] as const)) : undefined,
    [branchId, stock.data],
  )
  const filter = filters.values.filter as IngredientFilter
  // With a branch chosen the rows wait for its stock too: a chip filter over unknown stock would show every row.
  const stockPending = branchId !== null && stock.isPending
  const rows = useMemo(
    () =>
      catalog.data && !stockPending
        ? visibleIngredients(catalog.data, String(filters.values.q ?? ''), filter, stockById)
        : undefined,
    [catalog.data, stockPending, filters.values.q, filter, stockById],
  )
  const mayWrite = can(view, 'inventory.items.create')

  return (
    <div className="mx-auto flex w-full max-w-6xl flex-col gap-6">
      <PageHeader
        title={t('inventory.ingredients.title')}
        subtitle={t('inventory.ingredients.subtitle')}
        actions={
          mayWrite ? (
            <Button onClick={() => dialog.open('new')}>
              <PlusIcon aria-hidden />
              {t('inventory.ingredients.new')}
            </Button>
          ) : null
        }
      />
      <IngredientsTable
        rows={rows}
        stock={stockById}
        isLoading={catalog.isPending || stockPending}
        error={catalog.error ?? (branchId ? stock.error : null)}
        onRetry={() => void (catalog.error ? catalog.refetch() : stock.refetch())}
        {...tableBinding(filters)}
        onEdit={mayWrite ? (row) => dialog.open(row.id) : undefined}
        toolbar={
          branchId ? (
            <div role="group" aria-label={t('inventory.ingredients.columns.status')} className="flex gap-1">
              {FILTERS.map((f) => (
                <Button
                  key={f}
                  size="sm"
                  variant={filter === f ? 'default' : 'outline'}
                  aria-pressed={filter === f}
                  className={cn('rounded-full')}
                  onClick={() => filters.set({ filter: f === 'all' ? undefined : f })}
                >
                  {t(`inventory.ingredients.filters.${f}`)}
                </Button>
              ))}
            </div>
          ) : null
        }
      />
      {dialog.value && mayWrite ? (
        <IngredientDialog edit={dialog.value} orgId={orgId} rows={catalog.data} onClose={dialog.close} />
      ) : null}
    </div>
  )
}
