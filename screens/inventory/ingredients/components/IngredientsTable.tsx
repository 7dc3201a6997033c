import { PackageIcon, PencilIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import type { BranchStockRow, Ingredient } from '@/app/api/generated/model'
import { DataTable, type Column, type DataTableProps } from '@/app/components/data-table'
import { EmptyState } from '@/app/components/empty-state'
import { MISSING, useFormat } from '@/app/format'
import { Button } from '@/app/ui/button'
import { stockStatus } from '../ingredients-list'

type Binding = Pick<DataTableProps<Ingredient>, 'search' | 'onSearchChange' | 'page' | 'onPageChange'>

export type IngredientsTableProps = Binding & {
  rows: readonly Ingredient[] | undefined
  /** The chosen branch's rows by ingredient; absent without one branch chosen. */
  stock: ReadonlyMap<string, BranchStockRow> | undefined
  isLoading: boolean
  error: unknown
  onRetry: () => void
  onEdit?: (row: Ingredient) => void
  toolbar?: DataTableProps<Ingredient>['toolbar']
}

const STATUS_STYLE = {
  neverCounted: 'bg-secondary text-secondary-foreground',
  low: 'bg-amber-100 text-amber-900 dark:bg-amber-950 dark:text-amber-200',
  ok: 'bg-emerald-100 text-emerald-900 dark:bg-emerald-950 dark:text-emerald-200',
} as const

export function IngredientsTable({
  rows,
  stock,
  isLoading,
  error,
  onRetry,
  onEdit,
  toolbar,
  ...binding
}: IngredientsTableProps) {
  const { t } = useTranslation()
  const format = useFormat()
  const unit = (u: string) => t(`inventory.units.${u}`, { defaultValue: u })
  const columns: Column<Ingredient>[] = [
    {
      id: 'name',
      header: t('inventory.ingredients.columns.name'),
      cell: (row) => (
        <span className="flex items-center gap-2">
          <bdi className="font-medium">{row.name}</bdi>
          {row.is_active ? null : (
            <span className="rounded-full bg-secondary px-2 py-0.5 text-xs">
              {t('inventory.ingredients.inactive')}
            </span>
          )}
        </span>
      ),
      meta: { cardTitle: true, alwaysShown: true },
    },
    {
      id: 'category',
      header: t('inventory.ingredients.columns.category'),
      cell: (row) => (
        <span className="rounded-full border border-border px-2 py-0.5 text-xs">
          {row.category_name ?? MISSING}
        </span>
      ),
    },
    {
      id: 'cost',
      header: t('inventory.ingredients.columns.cost'),
      cell: (row) =>
        row.cost_per_unit === null ? (
          MISSING
        ) : (
          <bdi>
            {t('inventory.ingredients.perUnit', {
              cost: format.money(row.cost_per_unit, { maxFractionDigits: 6 }),
              unit: unit(row.unit),
            })}
          </bdi>
        ),
      meta: { numeric: true },
    },
    {
      id: 'supplier',
      header: t('inventory.ingredients.columns.supplier'),
      cell: (row) => row.supplier_name ?? MISSING,
    },
  ]
  if (stock) {
    columns.push(
      {
        id: 'onHand',
        header: t('inventory.ingredients.columns.onHand'),
        cell: (row) => {
          const s = stock.get(row.id)
          if (!s) return MISSING
          return (
            <bdi className={s.on_hand < 0 ? 'font-bold text-destructive' : undefined}>
              {format.number(s.on_hand, { maximumFractionDigits: 3 })} {unit(s.unit)}
            </bdi>
          )
        },
        meta: { numeric: true },
      },
      {
        id: 'reorderPoint',
        header: t('inventory.ingredients.columns.reorderPoint'),
        cell: (row) => {
          const s = stock.get(row.id)
          if (!s || s.par_min === null) return MISSING
          return (
            <bdi>
              {format.number(s.par_min, { maximumFractionDigits: 3 })} {unit(s.unit)}
            </bdi>
          )
        },
        meta: { numeric: true },
      },
      {
        id: 'status',
        header: t('inventory.ingredients.columns.status'),
        cell: (row) => {
          const status = stockStatus(stock.get(row.id))
          if (!status) return null
          return (
            <span className={`rounded-full px-2 py-0.5 text-xs ${STATUS_STYLE[status]}`}>
              {t(`inventory.ingredients.status.${status}`)}
            </span>
          )
        },
      },
    )
  }

  return (
    <DataTable
      {...binding}
      label={t('inventory.ingredients.tableLabel')}
      columns={columns}
      rows={rows}
      getRowId={(row) => row.id}
      isLoading={isLoading}
      error={error}
      onRetry={onRetry}
      searchPlaceholder={t('inventory.ingredients.search')}
      empty={
        binding.search?.trim() ? undefined : (
          <EmptyState icon={PackageIcon} title={t('inventory.ingredients.empty')} />
        )
      }
      onRowClick={onEdit}
      toolbar={toolbar}
      rowActions={
        onEdit
          ? (row) => (
              <Button
                variant="ghost"
                size="icon"
                aria-label={t('inventory.ingredients.editNamed', { name: row.name })}
                onClick={() => onEdit(row)}
              >
                <PencilIcon aria-hidden />
              </Button>
            )
          : undefined
      }
    />
  )
}
