import { CheckIcon, ChevronsUpDownIcon } from 'lucide-react'
import { useMemo, useState } from 'react'
import { useTranslation } from 'react-i18next'
import type { IngredientOption } from '@/app/inventory/ingredient-picker'
import { foldForSearch } from '@/app/i18n/fold'
import { Button } from '@/app/ui/button'
import { Popover, PopoverContent, PopoverTrigger } from '@/app/ui/popover'

export type IngredientPickerProps = {
  value: string
  /** Shown when the value is not among the options (an ingredient switched off since). */
  valueName: string
  options: readonly IngredientOption[]
  onChange: (id: string) => void
  label: string
}

/** A searchable choice of the active ingredients, found by name or category. */
export function IngredientPicker({ value, valueName, options, onChange, label }: IngredientPickerProps) {
  const { t } = useTranslation()
  const [open, setOpen] = useState(false)
  const [query, setQuery] = useState('')
  const shown = useMemo(() => {
    const q = foldForSearch(query)
    if (!q) return options
    return options.filter((o) => [o.label, ...o.keywords].some((text) => foldForSearch(text).includes(q)))
  }, [options, query])
  const current = options.find((o) => o.value === value)
  const pick = (id: string) => {
    onChange(id)
    setOpen(false)
    setQuery('')
  }
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button
          type="button"
          variant="outline"
          role="combobox"
          aria-expanded={open}
          aria-label={label}
          className="w-full justify-between font-normal"
        >
          <span className="truncate">{current?.label ?? (valueName || t('menu.recipe.choose'))}</span>
          <ChevronsUpDownIcon aria-hidden className="opacity-50" />
        </Button>
      </PopoverTrigger>
      <PopoverContent className="w-72 p-2" align="start">
        <input
          autoFocus
          type="search"
          aria-label={t('menu.recipe.searchIngredients')}
          placeholder={t('menu.recipe.searchIngredients')}
          className="mb-2 h-9 w-full rounded-md border border-input bg-background px-3 text-sm outline-none focus-visible:ring-2 focus-visible:ring-ring"
          value={query}
          onChange={(e) => setQuery(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && shown[0]) {
              e.preventDefault()
              pick(shown[0].value)
            }
          }}
        />
        <ul role="listbox" aria-label={label} className="max-h-64 overflow-y-auto">
          {shown.length === 0 ? (
            <li className="px-2 py-1.5 text-sm text-muted-foreground">{t('menu.noResults')}</li>
          ) : null}
          {shown.map((o) => (
            <li
              key={o.value}
              role="option"
              aria-selected={o.value === value}
              tabIndex={0}
              className="flex cursor-pointer items-center justify-between gap-2 rounded px-2 py-1.5 text-sm hover:bg-accent focus:bg-accent focus:outline-none"
              onClick={() => pick(o.value)}
              onKeyDown={(e) => {
                if (e.key === 'Enter' || e.key === ' ') {
                  e.preventDefault()
                  pick(o.value)
                }
              }}
            >
              <span>{o.label}</span>
              <span className="flex items-center gap-2 text-xs text-muted-foreground">
                {o.hint}
                {o.value === value ? <CheckIcon aria-hidden className="size-4" /> : null}
              </span>
            </li>
          ))}
        </ul>
      </PopoverContent>
    </Popover>
  )
}
