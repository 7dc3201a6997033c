import { PlusIcon, Trash2Icon } from 'lucide-react'
import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import { food_cost_band, margin } from '@/app/core'
import { useFormat, unitLabel } from '@/app/format'
import type { useIngredientPicker } from '@/app/inventory/ingredient-picker'
import { Button } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'
import { inputClass } from '@/app/ui/form'
import { ONE_SIZE } from '../menu-forms'
import { rowCost, rowsCost, scaleRows, type RecipeRow } from '../rules'
import { IngredientPicker } from './IngredientPicker'

export type BuilderSize = { label: string; price: number | null }

export type RecipeBuilderProps = {
  sizes: readonly BuilderSize[]
  rows: readonly RecipeRow[]
  onChange: (rows: RecipeRow[]) => void
  picker: ReturnType<typeof useIngredientPicker>
  /** Costs and margins shown (people who may read recipes). */
  showCosts: boolean
  disabled?: boolean
}

const bandColour = {
  good: 'bg-emerald-100 text-emerald-900',
  fair: 'bg-amber-100 text-amber-900',
  poor: 'bg-red-100 text-red-900',
}

/** What each size consumes: one card per size with its ingredient rows, its cost and its margin. */
export function RecipeBuilder({ sizes, rows, onChange, picker, showCosts, disabled }: RecipeBuilderProps) {
  const { t } = useTranslation()
  const format = useFormat()
  const [scaling, setScaling] = useState<Record<string, string> | null>(null)
  const labels = sizes.map((s) => s.label)
  const base = labels[0] ?? ONE_SIZE
  const sizeName = (label: string) => (label === ONE_SIZE ? t('menu.oneSize') : label)
  // Rows keep their place in the whole list, so an edit on one card finds its row.
  const indexed = rows.map((row, index) => ({ row, index }))
  const setRow = (index: number, next: RecipeRow) => onChange(rows.map((r, i) => (i === index ? next : r)))

  return (
    <div className="flex flex-col gap-3">
      {sizes.length > 1 && !disabled ? (
        scaling ? (
          <div className="flex flex-col gap-2 rounded-md border p-3">
            <p className="text-sm font-medium">{t('menu.recipe.multiply', { base: sizeName(base) })}</p>
            {labels.slice(1).map((label) => (
              <label key={label} className="flex items-center gap-2 text-sm">
                <span className="w-24">{sizeName(label)}</span>
                <input
                  className={cn(inputClass, 'w-28')}
                  dir="ltr"
                  inputMode="decimal"
                  placeholder="1"
                  value={scaling[label] ?? ''}
                  onChange={(e) => setScaling({ ...scaling, [label]: e.target.value })}
                />
              </label>
            ))}
            <div className="flex gap-2">
              <Button
                type="button"
                size="sm"
                onClick={() => {
                  onChange(scaleRows([...rows], base, scaling, labels))
                  setScaling(null)
                }}
              >
                {t('menu.recipe.applyScaling')}
              </Button>
              <Button type="button" size="sm" variant="outline" onClick={() => setScaling(null)}>
                {t('common.cancel')}
              </Button>
            </div>
          </div>
        ) : (
          <Button type="button" variant="outline" size="sm" className="w-fit" onClick={() => setScaling({})}>
            {t('menu.recipe.scaleFrom', { base: sizeName(base) })}
          </Button>
        )
      ) : null}
      {sizes.map((size) => {
        const mine = indexed.filter((r) => r.row.size_label === size.label)
        const cost = rowsCost(
          mine.map((r) => r.row),
          picker.byId,
        )
        const hasLines = mine.some((r) => r.row.ingredient_id && r.row.quantity > 0)
        const m = cost.complete && size.price ? margin(size.price, cost.piastres) : null
        const band = cost.complete && size.price ? food_cost_band(cost.piastres, size.price) : null
        return (
          <section
            key={size.label}
            className="flex flex-col gap-2 rounded-md border p-3"
            aria-label={t('menu.recipe.sizeRecipe', { size: sizeName(size.label) })}
            data-testid="recipe-size"
          >
            <header className="flex flex-wrap items-center gap-3 text-sm">
              <span className="font-medium">{sizeName(size.label)}</span>
              {showCosts ? (
                <>
                  <span>
                    {t('menu.recipe.cost')}: {hasLines ? format.money(cost.piastres) : '—'}
                  </span>
                  {!cost.complete ? (
                    <span className="text-amber-700">{t('menu.recipe.incomplete')}</span>
                  ) : null}
                  {m !== null && band ? (
                    <span className={cn('rounded px-1.5 text-xs font-medium', bandColour[band])}>
                      {t('menu.recipe.margin')} {format.percent(m)}
                    </span>
                  ) : null}
                </>
              ) : null}
            </header>
            {mine.map(({ row, index }) => {
              const ingredient = picker.byId.get(row.ingredient_id)
              const lineCost = showCosts ? rowCost(row, ingredient ?? undefined) : null
              const rowName = row.name || t('menu.recipe.choose')
              return (
                <div key={index} className="grid grid-cols-[1fr_7rem_5rem_auto] items-center gap-2">
                  <IngredientPicker
                    value={row.ingredient_id}
                    valueName={row.name}
                    options={picker.options}
                    label={t('menu.recipe.ingredientOf', { size: sizeName(size.label) })}
                    onChange={(id) => {
                      const picked = picker.byId.get(id)
                      if (picked)
                        setRow(index, { ...row, ingredient_id: id, name: picked.name, unit: picked.unit })
                    }}
                  />
                  <div className="flex items-center gap-1">
                    <QuantityInput
                      value={row.quantity}
                      disabled={disabled}
                      label={t('menu.recipe.quantityOf', { name: rowName })}
                      onChange={(quantity) => setRow(index, { ...row, quantity })}
                    />
                    <span className="text-xs text-muted-foreground">{unitLabel(row.unit)}</span>
                  </div>
                  <span className="text-end text-sm" data-testid="line-cost">
                    {showCosts && lineCost !== null ? format.money(lineCost) : '—'}
                  </span>
                  <Button
                    type="button"
                    variant="ghost"
                    size="icon"
                    disabled={disabled}
                    aria-label={t('menu.recipe.remove', { name: rowName })}
                    onClick={() => onChange(rows.filter((_, i) => i !== index))}
                  >
                    <Trash2Icon aria-hidden />
                  </Button>
                </div>
              )
            })}
            {!disabled ? (
              <Button
                type="button"
                variant="outline"
                size="sm"
                className="w-fit"
                onClick={() =>
                  onChange([
                    ...rows,
                    { size_label: size.label, ingredient_id: '', name: '', unit: 'g', quantity: 0 },
                  ])
                }
              >
                <PlusIcon aria-hidden />
                {t('menu.recipe.add')}
              </Button>
            ) : null}
          </section>
        )
      })}
    </div>
  )
}

/** A quantity typed as text (three decimals, 0 or more); what is typed stays until the value changes elsewhere. */
function QuantityInput({
  value,
  disabled,
  label,
  onChange,
}: {
  value: number
  disabled?: boolean
  label: string
  onChange: (quantity: number) => void
}) {
  const [text, setText] = useState(value ? String(value) : '')
  const [seen, setSeen] = useState(value)
  if (seen !== value) {
    // Changed elsewhere (scaled): show the new quantity unless it is what was typed.
    setSeen(value)
    if (readQuantity(text) !== value) setText(value ? String(value) : '')
  }
  return (
    <input
      className={inputClass}
      dir="ltr"
      inputMode="decimal"
      disabled={disabled}
      aria-label={label}
      value={text}
      onChange={(e) => {
        setText(e.target.value)
        onChange(readQuantity(e.target.value))
      }}
    />
  )
}

const readQuantity = (text: string) => {
  const q = Number(text.trim().replace(',', '.'))
  return Number.isFinite(q) && q > 0 ? Math.round(q * 1000) / 1000 : 0
}
