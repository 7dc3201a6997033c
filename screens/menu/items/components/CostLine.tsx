import { TriangleAlertIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { Link } from '@tanstack/react-router'
import { food_cost_band, margin } from '@/app/core'
import { useFormat } from '@/app/format'
import { cn } from '@/app/ui/cn'
import type { SkuCost } from '@/app/api/generated/model'

export type CostLineProps = { entry: SkuCost; showLabel: boolean }

const bandColour = {
  good: 'bg-emerald-100 text-emerald-900',
  fair: 'bg-amber-100 text-amber-900',
  poor: 'bg-red-100 text-red-900',
}

/** One size's cost on an item card: the cost, and the food-cost chip when the cost is known and complete. */
export function CostLine({ entry, showLabel }: CostLineProps) {
  const { t } = useTranslation()
  const format = useFormat()
  const label = entry.size_label === 'one_size' ? t('menu.oneSize') : entry.size_label
  const m = entry.cost !== null && !entry.cost_missing ? margin(entry.price, entry.cost) : null
  const band = entry.cost !== null && !entry.cost_missing ? food_cost_band(entry.cost, entry.price) : null
  return (
    <div className="flex items-center gap-2 text-sm" data-testid="cost-line">
      {showLabel ? <span className="text-muted-foreground">{label}</span> : null}
      <span>{entry.cost === null ? '—' : format.money(entry.cost)}</span>
      {m !== null && band ? (
        <span
          className={cn('rounded px-1.5 text-xs font-medium', bandColour[band])}
          data-testid="food-cost-chip"
        >
          {format.percent(1 - m)}
        </span>
      ) : null}
      {entry.cost_missing ? (
        <Link
          to="/menu/items/$itemId"
          params={{ itemId: entry.menu_item_id }}
          search={{ tab: 'recipe' }}
          title={t('menu.addCosts')}
          aria-label={t('menu.addCosts')}
        >
          <TriangleAlertIcon aria-hidden className="size-4 text-amber-600" />
        </Link>
      ) : null}
    </div>
  )
}
