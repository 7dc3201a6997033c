import { CopyIcon, PencilIcon, Trash2Icon, UtensilsIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import type { CatalogRow, MenuCategory } from '@/app/api/generated/model'
import { useFormat } from '@/app/format'
import { useLocalName } from '@/app/i18n/bilingual-name'
import { Switch } from '@/app/ui/switch'
import { CardActions } from './CardActions'
import { CardPicture } from './CardPicture'
import { CostLine } from './CostLine'
import { InlineEdit } from './InlineEdit'

export type ItemCardProps = {
  row: CatalogRow
  categories: readonly MenuCategory[]
  mayEdit: boolean
  mayCreate: boolean
  mayDelete: boolean
  /** Whether the item sells at the branch in scope; undefined without a branch (no switch). */
  available: boolean | undefined
  /** The cost lines: shown to people who may read recipes. */
  showCosts: boolean
  onRename: (row: CatalogRow, name: string) => void
  onCategory: (row: CatalogRow, categoryId: string | null) => void
  onActive: (row: CatalogRow, active: boolean) => void
  onAvailable: (row: CatalogRow, available: boolean) => void
  onEdit: (row: CatalogRow) => void
  onDuplicate: (row: CatalogRow) => void
  onDelete: (row: CatalogRow) => void
  onHover?: (row: CatalogRow) => void
}

/** One menu item: its name, price, category, whether it sells, and what each size costs. */
export function ItemCard(props: ItemCardProps) {
  const { row, categories, mayEdit, mayCreate, mayDelete, available, showCosts } = props
  const { t } = useTranslation()
  const format = useFormat()
  const localName = useLocalName()
  const name = localName(row)
  return (
    <article
      className="flex flex-col gap-3 rounded-lg border bg-card p-4"
      aria-label={name}
      data-testid="item-card"
      onMouseEnter={() => props.onHover?.(row)}
    >
      <header className="flex items-start justify-between gap-2">
        <div className="flex min-w-0 items-center gap-2">
          <CardPicture imageUrl={row.image_url} icon={UtensilsIcon} />
          <InlineEdit
            className="font-medium"
            value={row.name}
            display={name}
            label={t('menu.renameLabel', { name })}
            disabled={!mayEdit}
            onCommit={(text) => text && props.onRename(row, text)}
          />
        </div>
        <CardActions
          name={name}
          actions={[
            mayEdit &&
              row.kind !== 'combo' && {
                label: t('menu.edit'),
                icon: PencilIcon,
                onSelect: () => props.onEdit(row),
              },
            mayCreate &&
              row.kind !== 'combo' && {
                label: t('menu.duplicate'),
                icon: CopyIcon,
                onSelect: () => props.onDuplicate(row),
              },
            mayDelete && {
              label: t('menu.delete'),
              icon: Trash2Icon,
              onSelect: () => props.onDelete(row),
              destructive: true,
            },
          ]}
        />
      </header>
      <dl className="grid grid-cols-2 items-center gap-x-4 gap-y-1 text-sm">
        <dt className="text-muted-foreground">{t('menu.price')}</dt>
        <dd>{format.money(row.base_price)}</dd>
        <dt className="text-muted-foreground">{t('menu.category')}</dt>
        <dd>
          <select
            className="h-8 w-full rounded-md border bg-background px-1 text-sm disabled:opacity-70"
            aria-label={t('menu.categoryOf', { name })}
            disabled={!mayEdit}
            value={row.category_id ?? ''}
            onChange={(e) => props.onCategory(row, e.target.value || null)}
          >
            <option value="">—</option>
            {categories.map((c) => (
              <option key={c.id} value={c.id}>
                {localName(c)}
              </option>
            ))}
          </select>
        </dd>
        <dt className="text-muted-foreground">{t('menu.active')}</dt>
        <dd>
          <Switch
            checked={row.is_active}
            disabled={!mayEdit}
            aria-label={t('menu.activeNamed', { name })}
            onCheckedChange={(on) => props.onActive(row, on)}
          />
        </dd>
        {available !== undefined ? (
          <>
            <dt className="text-muted-foreground">{t('menu.availableHere')}</dt>
            <dd>
              <Switch
                checked={available}
                disabled={!mayEdit}
                aria-label={t('menu.availableHereNamed', { name })}
                onCheckedChange={(on) => props.onAvailable(row, on)}
              />
            </dd>
          </>
        ) : null}
      </dl>
      {showCosts ? (
        <footer className="flex flex-col gap-1 border-t pt-2">
          {row.sku_costs.length === 0 ? <span>—</span> : null}
          {row.sku_costs.map((entry) => (
            <CostLine key={entry.size_id} entry={entry} showLabel={row.sku_costs.length > 1} />
          ))}
        </footer>
      ) : null}
    </article>
  )
}
