import { CopyIcon, Trash2Icon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import type { CatalogRow, MenuCategory } from '@/app/api/generated/model'
import { useFormat } from '@/app/format'
import { useLocalName } from '@/app/i18n/bilingual-name'
import { Button } from '@/app/ui/button'
import { Switch } from '@/app/ui/switch'
import { CostLine } from './CostLine'

export type ItemCardProps = {
  row: CatalogRow
  categories: MenuCategory[]
  mayEdit: boolean
  mayCreate: boolean
  mayDelete: boolean
  onActive: (row: CatalogRow, active: boolean) => void
  onDuplicate: (row: CatalogRow) => void
  onDelete: (row: CatalogRow) => void
}

/** One menu item: its name, price, category, whether it sells, and what each size costs. */
export function ItemCard({
  row,
  categories,
  mayEdit,
  mayCreate,
  mayDelete,
  onActive,
  onDuplicate,
  onDelete,
}: ItemCardProps) {
  const { t } = useTranslation()
  const format = useFormat()
  const localName = useLocalName()
  const name = localName(row)
  const category = categories.find((c) => c.id === row.category_id)
  return (
    <article
      className="flex flex-col gap-3 rounded-lg border bg-card p-4"
      aria-label={name}
      data-testid="item-card"
    >
      <header className="flex items-start justify-between gap-2">
        <h3 className="font-medium">{name}</h3>
        <div className="flex gap-1">
          {mayCreate ? (
            <Button
              variant="ghost"
              size="icon"
              aria-label={t('menu.duplicate')}
              onClick={() => onDuplicate(row)}
            >
              <CopyIcon aria-hidden />
            </Button>
          ) : null}
          {mayDelete ? (
            <Button variant="ghost" size="icon" aria-label={t('menu.delete')} onClick={() => onDelete(row)}>
              <Trash2Icon aria-hidden />
            </Button>
          ) : null}
        </div>
      </header>
      <dl className="grid grid-cols-2 gap-x-4 gap-y-1 text-sm">
        <dt className="text-muted-foreground">{t('menu.price')}</dt>
        <dd>{format.money(row.base_price)}</dd>
        <dt className="text-muted-foreground">{t('menu.category')}</dt>
        <dd>{category ? localName(category) : '—'}</dd>
        <dt className="text-muted-foreground">{t('menu.active')}</dt>
        <dd>
          <Switch
            checked={row.is_active}
            disabled={!mayEdit}
            aria-label={t('menu.active')}
            onCheckedChange={(on) => onActive(row, on)}
          />
        </dd>
      </dl>
      <footer className="flex flex-col gap-1 border-t pt-2">
        {row.sku_costs.length === 0 ? <span>—</span> : null}
        {row.sku_costs.map((entry) => (
          <CostLine key={entry.size_id} entry={entry} showLabel={row.sku_costs.length > 1} />
        ))}
      </footer>
    </article>
  )
}
