import { CheckIcon, ChevronsUpDownIcon } from 'lucide-react'
import { useEffect, useMemo, useState } from 'react'
import { useTranslation } from 'react-i18next'
import { useListTimezones } from '@/app/api/generated/reference/reference'
import { Button } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'
import { Popover, PopoverContent, PopoverTrigger } from '@/app/ui/popover'
import { timeZoneLabel, zoneChoices, zoneMatches } from './time-zone'

export type TimeZonePickerProps = {
  value: string | null
  onChange: (zone: string) => void
  id?: string
  disabled?: boolean
  'aria-label'?: string
}

/** A searchable choice of IANA time zones from the service; a current zone it does not list stays offered. */
export function TimeZonePicker({ value, onChange, id, disabled, ...rest }: TimeZonePickerProps) {
  const { t } = useTranslation()
  const [open, setOpen] = useState(false)
  const [query, setQuery] = useState('')
  const { data, isLoading } = useListTimezones()
  const choices = useMemo(() => zoneChoices(data, value), [data, value])
  const shown = useMemo(() => choices.filter((z) => zoneMatches(z, query)), [choices, query])
  // The list element of the open popover: a new one each time it opens.
  const [list, setList] = useState<HTMLUListElement | null>(null)

  // Opening the list shows the current zone where it sits, not the top of the alphabet.
  useEffect(() => {
    if (!list || isLoading) return
    list.querySelector('[aria-selected="true"]')?.scrollIntoView?.({ block: 'nearest' })
  }, [list, isLoading])

  function handleSelect(zone: string) {
    onChange(zone)
    setOpen(false)
    setQuery('')
  }

  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button
          id={id}
          type="button"
          variant="outline"
          role="combobox"
          aria-expanded={open}
          aria-label={rest['aria-label']}
          disabled={disabled}
          className="w-full justify-between font-normal"
        >
          <span dir="ltr" className="truncate">
            {value ?? t('timezones.choose')}
          </span>
          <ChevronsUpDownIcon aria-hidden className="opacity-50" />
        </Button>
      </PopoverTrigger>
      <PopoverContent className="w-80 p-2" align="start" aria-label={t('timezones.choose')}>
        <input
          autoFocus
          type="search"
          aria-label={t('timezones.search')}
          placeholder={t('timezones.search')}
          className="mb-2 h-9 w-full rounded-md border border-border bg-background px-3 text-sm outline-none focus-visible:ring-2 focus-visible:ring-ring"
          value={query}
          onChange={(e) => setQuery(e.target.value)}
        />
        <ul
          ref={setList}
          role="listbox"
          aria-label={t('timezones.label')}
          className="max-h-64 overflow-y-auto"
        >
          {isLoading && <li className="px-2 py-1.5 text-sm text-muted-foreground">{t('common.loading')}</li>}
          {!isLoading && shown.length === 0 && (
            <li className="px-2 py-1.5 text-sm text-muted-foreground">{t('common.noResults')}</li>
          )}
          {shown.map((zone) => (
            <li
              key={zone}
              role="option"
              aria-selected={zone === value}
              tabIndex={0}
              className={cn(
                'flex cursor-pointer items-center justify-between gap-2 rounded px-2 py-1.5 text-sm hover:bg-accent focus:bg-accent focus:outline-none',
              )}
              onClick={() => handleSelect(zone)}
              onKeyDown={(e) => {
                if (e.key === 'Enter' || e.key === ' ') {
                  e.preventDefault()
                  handleSelect(zone)
                }
              }}
            >
              <span className="flex flex-col">
                <span dir="ltr" className="text-start">
                  {zone}
                </span>
                <span className="text-xs text-muted-foreground">{timeZoneLabel(t, zone)}</span>
              </span>
              {zone === value && <CheckIcon aria-hidden className="size-4" />}
            </li>
          ))}
        </ul>
      </PopoverContent>
    </Popover>
  )
}
