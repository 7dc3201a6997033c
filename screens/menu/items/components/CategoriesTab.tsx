import { FolderIcon, PencilIcon, Trash2Icon } from 'lucide-react'
import { useMemo, useState } from 'react'
import { useTranslation } from 'react-i18next'
import type { MenuCategory } from '@/app/api/generated/model'
import { can, usePermissions } from '@/app/access/use-permissions'
import { useConfirmedAction } from '@/app/components/use-confirmed-action'
import { useLocalName } from '@/app/i18n/bilingual-name'
import { foldForSearch } from '@/app/i18n/fold'
import { Button } from '@/app/ui/button'
import { Switch } from '@/app/ui/switch'
import { CardActions } from './CardActions'
import { CardGrid } from './CardGrid'
import { CardPicture } from './CardPicture'
import { CatalogSearch } from './CatalogSearch'
import { CategoryReorder } from './CategoryReorder'
import { InlineEdit } from './InlineEdit'
import { Paging } from './Paging'
import { useCategoryMutations } from '../queries'

const perPage = 24

export type CategoriesTabProps = {
  categories: readonly MenuCategory[] | undefined
  isPending: boolean
  query: string
  onQuery: (text: string) => void
  onEdit: (category: MenuCategory) => void
}

/** The menu's categories in till order, searched on the page, each editable in place. */
export function CategoriesTab({ categories, isPending, query, onQuery, onEdit }: CategoriesTabProps) {
  const { t } = useTranslation()
  const view = usePermissions()
  const localName = useLocalName()
  const writes = useCategoryMutations()
  const [page, setPage] = useState(1)
  const [reordering, setReordering] = useState(false)
  const mayEdit = can(view, 'menu.categories.edit')
  const mayDelete = can(view, 'menu.categories.delete')
  const remove = useConfirmedAction(
    (c: MenuCategory) => ({
      title: t('menu.deleteTitle', { name: localName(c) }),
      description: t('menu.categoryForm.deleteBody'),
      confirmLabel: t('menu.delete'),
      destructive: true,
    }),
    (c: MenuCategory) => writes.remove.mutateAsync({ id: c.id }),
  )
  const all = useMemo(() => [...(categories ?? [])].sort((a, b) => a.sort - b.sort), [categories])
  const matching = useMemo(() => {
    const q = foldForSearch(query)
    return q
      ? all.filter((c) => foldForSearch(c.name).includes(q) || foldForSearch(localName(c)).includes(q))
      : all
  }, [all, query, localName])
  const totalPages = Math.max(1, Math.ceil(matching.length / perPage))
  const shown = matching.slice((Math.min(page, totalPages) - 1) * perPage, page * perPage)

  if (reordering)
    return (
      <div className="flex flex-col gap-4">
        <div className="flex justify-end">
          <Button onClick={() => setReordering(false)}>{t('menu.reorder.done')}</Button>
        </div>
        <CategoryReorder
          categories={all}
          onOrder={(ids) => writes.order.mutateAsync({ data: { org_id: all[0]!.org_id, ordered_ids: ids } })}
        />
      </div>
    )

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center gap-2">
        <CatalogSearch
          value={query}
          label={t('menu.categoryForm.search')}
          onSearch={(text) => {
            setPage(1)
            onQuery(text)
          }}
        />
        {mayEdit && all.length > 1 ? (
          <Button variant="outline" onClick={() => setReordering(true)}>
            {t('menu.reorder.start')}
          </Button>
        ) : null}
      </div>
      <CardGrid
        isPending={isPending}
        empty={
          all.length === 0 ? t('menu.categoryForm.empty') : shown.length === 0 ? t('menu.noResults') : null
        }
      >
        {shown.map((c) => {
          const name = localName(c)
          return (
            <article
              key={c.id}
              className="flex flex-col gap-3 rounded-lg border bg-card p-4"
              aria-label={name}
              data-testid="category-card"
            >
              <header className="flex items-start justify-between gap-2">
                <div className="flex items-center gap-2">
                  <CardPicture imageUrl={c.image_url} icon={FolderIcon} />
                  <InlineEdit
                    className="font-medium"
                    value={c.name}
                    display={name}
                    label={t('menu.renameLabel', { name })}
                    disabled={!mayEdit}
                    onCommit={(text) => text && writes.update.mutate({ id: c.id, data: { name: text } })}
                  />
                </div>
                <CardActions
                  name={name}
                  actions={[
                    mayEdit && { label: t('menu.edit'), icon: PencilIcon, onSelect: () => onEdit(c) },
                    mayDelete && {
                      label: t('menu.delete'),
                      icon: Trash2Icon,
                      onSelect: () => void remove(c),
                      destructive: true,
                    },
                  ]}
                />
              </header>
              <dl className="grid grid-cols-2 gap-x-4 gap-y-1 text-sm">
                <dt className="text-muted-foreground">{t('menu.active')}</dt>
                <dd>
                  <Switch
                    checked={c.is_active}
                    disabled={!mayEdit}
                    aria-label={t('menu.activeNamed', { name })}
                    onCheckedChange={(on) => writes.update.mutate({ id: c.id, data: { is_active: on } })}
                  />
                </dd>
              </dl>
            </article>
          )
        })}
      </CardGrid>
      <Paging page={Math.min(page, totalPages)} totalPages={totalPages} onPage={setPage} />
    </div>
  )
}
