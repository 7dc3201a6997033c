import { useTranslation } from 'react-i18next'
import { useGetCostingCatalog, useListMenuCategories } from '@/app/api/generated/menu/menu'
import type { CatalogRow } from '@/app/api/generated/model'
import { can, usePermissions } from '@/app/access/use-permissions'
import { useConfirmedAction } from '@/app/components/use-confirmed-action'
import { PageHeader } from '@/app/components/page-header'
import { useScreenSearch } from '@/app/routes/list-filters'
import { useActiveOrgId } from '@/app/scope/scope-data'
import { useLocalName } from '@/app/i18n/bilingual-name'
import { Button } from '@/app/ui/button'
import { menuItemsFilters } from '@/screens/menu/routes'
import { CatalogSearch } from './components/CatalogSearch'
import { ItemCard } from './components/ItemCard'
import { useMenuItemMutations } from './queries'

const perPage = 24

/** The menu's items as cards, a page at a time, searched and filtered on the service. */
export function MenuItems() {
  const { t } = useTranslation()
  const orgId = useActiveOrgId()!
  const view = usePermissions()
  const localName = useLocalName()
  const filters = useScreenSearch(menuItemsFilters)
  const { q, cat, page } = filters.values
  const catalog = useGetCostingCatalog({
    org_id: orgId,
    search: q || undefined,
    category_id: cat || undefined,
    page,
    per_page: perPage,
  })
  const categories = useListMenuCategories({ org_id: orgId })
  const writes = useMenuItemMutations()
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

  return (
    <div className="mx-auto flex w-full max-w-6xl flex-col gap-6">
      <PageHeader title={t('menu.title')} subtitle={t('menu.subtitle')} />
      <CatalogSearch
        value={q}
        label={t('menu.search')}
        onSearch={(text) => filters.set({ q: text, page: 1 })}
      />
      {catalog.isPending ? <p>{t('menu.loading')}</p> : null}
      {!catalog.isPending && rows.length === 0 ? (
        <p>{q || cat ? t('menu.noResults') : t('menu.empty')}</p>
      ) : null}
      <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4">
        {rows.map((row) => (
          <ItemCard
            key={row.id}
            row={row}
            categories={categories.data ?? []}
            mayEdit={can(view, 'menu.items.edit')}
            mayCreate={can(view, 'menu.items.create')}
            mayDelete={can(view, 'menu.items.delete')}
            onActive={(r, on) => writes.update.mutate({ id: r.id, data: { is_active: on } })}
            onDuplicate={(r) => writes.duplicate.mutate({ id: r.id, data: { is_active: false } })}
            onDelete={(r) => void remove(r)}
          />
        ))}
      </div>
      {totalPages > 1 ? (
        <nav className="flex items-center justify-center gap-3" aria-label={t('menu.pages')}>
          <Button variant="outline" disabled={page <= 1} onClick={() => filters.set({ page: page - 1 })}>
            {t('menu.previous')}
          </Button>
          <span>{t('menu.pageOf', { current: page, total: totalPages })}</span>
          <Button
            variant="outline"
            disabled={page >= totalPages}
            onClick={() => filters.set({ page: page + 1 })}
          >
            {t('menu.next')}
          </Button>
        </nav>
      ) : null}
    </div>
  )
}
