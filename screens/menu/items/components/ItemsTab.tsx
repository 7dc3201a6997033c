import { useQueryClient } from '@tanstack/react-query'
import { ClipboardPasteIcon } from 'lucide-react'
import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import {
  getCostingCatalog,
  getGetCostingCatalogQueryOptions,
  getGetMenuItemStudioQueryOptions,
  listAddonItems,
  useGetCostingCatalog,
  useListBranchMenuOverrides,
} from '@/app/api/generated/menu/menu'
import type { CatalogRow, GetCostingCatalogParams, MenuCategory } from '@/app/api/generated/model'
import { can, usePermissions } from '@/app/access/use-permissions'
import { ExportButton } from '@/app/components/ExportButton'
import { notify } from '@/app/components/notify'
import { useConfirmedAction } from '@/app/components/use-confirmed-action'
import { fetchAllForExport } from '@/app/export'
import { useLocalName } from '@/app/i18n/bilingual-name'
import { languageOfTag } from '@/app/preferences/app-preferences'
import type { ListFilters } from '@/app/routes/list-filters'
import { Button } from '@/app/ui/button'
import type { menuItemsFilters } from '@/screens/menu/routes'
import { menuWorkbook } from '../menu-export'
import { useAvailabilityMutations, useMenuItemMutations } from '../queries'
import { availabilityStep } from '../rules'
import { CardGrid } from './CardGrid'
import { CatalogSearch } from './CatalogSearch'
import { ItemCard } from './ItemCard'
import { Paging } from './Paging'
import { PasteDialog } from './PasteDialog'

const perPage = 24

export type ItemsTabProps = {
  orgId: string
  branchId: string | null
  categories: readonly MenuCategory[]
  filters: ListFilters<typeof menuItemsFilters>
  onEdit: (id: string) => void
  onHover: (id: string) => void
}

/** The items as cards, a page at a time, searched and filtered on the service. */
export function ItemsTab({ orgId, branchId, categories, filters, onEdit, onHover }: ItemsTabProps) {
  const { t, i18n } = useTranslation()
  const view = usePermissions()
  const localName = useLocalName()
  const queryClient = useQueryClient()
  const { q, page } = filters.values
  const seesCosts = can(view, 'recipes.read')
  const [pasting, setPasting] = useState(false)
  // A category or recipe filter that no longer applies is cleared rather than filtering everything out.
  const cat =
    categories.length && !categories.some((c) => c.id === filters.values.cat)
      ? ''
      : String(filters.values.cat ?? '')
  const recipe = seesCosts ? filters.values.recipe : 'all'
  const params: GetCostingCatalogParams = {
    org_id: orgId,
    search: q || undefined,
    category_id: cat || undefined,
    has_recipe: recipe === 'all' ? undefined : recipe === 'has',
    page,
    per_page: perPage,
  }
  const catalog = useGetCostingCatalog(params)
  const overrides = useListBranchMenuOverrides(
    { branch_id: branchId ?? '' },
    { query: { enabled: branchId !== null } },
  )
  const writes = useMenuItemMutations()
  const availability = useAvailabilityMutations()
  const remove = useConfirmedAction(
    (row: CatalogRow) => ({
      title: t('menu.deleteTitle', { name: localName(row) }),
      description: t('menu.deleteBody'),
      confirmLabel: t('menu.delete'),
      destructive: true,
    }),
    (row: CatalogRow) => writes.remove.mutateAsync({ id: row.id }),
  )
  const rows = catalog.data?.data ?? []
  const totalPages = catalog.data?.total_pages ?? 1
  const filtered = Boolean(q || cat || recipe !== 'all')

  /** Switches every size of the item at the branch, each by its own override. */
  async function setAvailable(row: CatalogRow, on: boolean) {
    if (!branchId) return
    const studio = await queryClient.fetchQuery(getGetMenuItemStudioQueryOptions(row.id))
    const here = studio.availability.branches.find((b) => b.branch_id === branchId)
    for (const size of studio.sizes.filter((s) => s.is_active)) {
      const o = here?.sizes.find((s) => s.size_id === size.id)
      const step = availabilityStep(
        o ? { price_override: o.price ?? null, is_available: o.is_available } : undefined,
        on,
        true,
      )
      const key = {
        scope: 'branch' as const,
        branch_id: branchId,
        target_type: 'menu_item_size' as const,
        target_id: size.id,
      }
      if (step.kind === 'delete') await availability.remove.mutateAsync({ data: key })
      else if (step.kind === 'put')
        await availability.put.mutateAsync({
          data: { ...key, price: step.price, is_available: step.is_available },
        })
    }
  }

  async function exportSource() {
    const items = await fetchAllForExport(({ offset, limit, headers, signal }) =>
      getCostingCatalog(
        { ...params, page: Math.floor(offset / limit) + 1, per_page: limit },
        { headers, signal },
      ).then((r) => ({ rows: r.data, total: r.total })),
    )
    const addons = can(view, 'menu.addons.read') ? await listAddonItems({ org_id: orgId }) : []
    return menuWorkbook(items, categories, addons, t, languageOfTag(i18n.language))
  }

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center gap-2">
        <CatalogSearch
          value={q}
          label={t('menu.search')}
          onSearch={(text) => filters.set({ q: text, page: 1 })}
        />
        <select
          className="h-9 rounded-md border bg-background px-2 text-sm"
          aria-label={t('menu.categoryFilter')}
          value={cat}
          onChange={(e) => filters.set({ cat: e.target.value || undefined })}
        >
          <option value="">{t('menu.allCategories')}</option>
          {categories.map((c) => (
            <option key={c.id} value={c.id}>
              {localName(c)}
            </option>
          ))}
        </select>
        {seesCosts ? (
          <select
            className="h-9 rounded-md border bg-background px-2 text-sm"
            aria-label={t('menu.recipeFilter')}
            value={recipe}
            onChange={(e) => filters.set({ recipe: e.target.value })}
          >
            <option value="all">{t('menu.recipeAny')}</option>
            <option value="missing">{t('menu.recipeMissing')}</option>
            <option value="has">{t('menu.recipeHas')}</option>
          </select>
        ) : null}
        {filtered ? (
          <Button variant="ghost" onClick={() => filters.reset(['tab', 'type', 'aq', 'cq'])}>
            {t('menu.clearFilters')}
          </Button>
        ) : null}
        <ExportButton disabled={rows.length === 0} source={exportSource} />
        {can(view, 'menu.items.create') ? (
          <Button variant="outline" onClick={() => setPasting(true)}>
            <ClipboardPasteIcon aria-hidden />
            {t('menu.paste.button')}
          </Button>
        ) : null}
      </div>
      {pasting ? (
        <PasteDialog orgId={orgId} categories={categories} onClose={() => setPasting(false)} />
      ) : null}
      {branchId === null ? <p className="text-sm text-muted-foreground">{t('menu.selectBranch')}</p> : null}
      <CardGrid
        isPending={catalog.isPending}
        empty={rows.length === 0 ? (filtered ? t('menu.noResults') : t('menu.empty')) : null}
      >
        {rows.map((row) => (
          <ItemCard
            key={row.id}
            row={row}
            categories={categories}
            mayEdit={can(view, 'menu.items.edit')}
            mayCreate={can(view, 'menu.items.create')}
            mayDelete={can(view, 'menu.items.delete')}
            showCosts={seesCosts}
            available={
              branchId && overrides.data
                ? !overrides.data.some((o) => o.menu_item_id === row.id && !o.is_available)
                : undefined
            }
            onRename={(r, name) => writes.update.mutate({ id: r.id, data: { name } })}
            onCategory={(r, categoryId) =>
              writes.update.mutate({ id: r.id, data: { category_id: categoryId } })
            }
            onActive={(r, on) => writes.update.mutate({ id: r.id, data: { is_active: on } })}
            onAvailable={(r, on) => void setAvailable(r, on).catch(() => undefined)}
            onEdit={(r) => onEdit(r.id)}
            onDuplicate={(r) =>
              writes.duplicate.mutate(
                { id: r.id, data: { is_active: false } },
                { onSuccess: () => notify.success(t('menu.duplicated', { name: localName(r) })) },
              )
            }
            onDelete={(r) => void remove(r)}
            onHover={(r) => onHover(r.id)}
          />
        ))}
      </CardGrid>
      <Paging
        page={page}
        totalPages={totalPages}
        onPage={(p) => filters.set({ page: p })}
        onNextHover={() =>
          void queryClient.prefetchQuery(getGetCostingCatalogQueryOptions({ ...params, page: page + 1 }))
        }
      />
    </div>
  )
}
