import { CalendarIcon, ChevronLeftIcon, ChevronRightIcon } from 'lucide-react'
import { useEffect, useMemo, useRef, useState, type KeyboardEvent as ReactKeyboardEvent } from 'react'
import { useTranslation } from 'react-i18next'
import { useFormat } from '@/app/format'
import type { ScopePreset } from '@/app/preferences/app-preferences'
import { compareDays, dayKey, type BusinessDay } from '@/app/scope/business-calendar'
import { parseDayKey } from '@/app/time/business-calendar'
import { businessDayAt, businessDayOf, businessDayView, type DayRule } from '@/app/time/business-day'
import { monthGrid, moveFocus, nextRangeDraft, type RangeDraft } from '@/app/scope/calendar-grid'
import { useScope } from '@/app/scope/use-scope'
import { Button } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'
import { Popover, PopoverContent, PopoverTrigger } from '@/app/ui/popover'
import { useIgnoredPickers } from './screen-scope'

const PRESETS: { value: Exclude<ScopePreset, 'custom'>; key: string; label: string }[] = [
  { value: 'today', key: 'scope.preset.today', label: 'Today' },
  { value: 'yesterday', key: 'scope.preset.yesterday', label: 'Yesterday' },
  { value: '7d', key: 'scope.preset.7d', label: 'Last 7 days' },
  { value: '30d', key: 'scope.preset.30d', label: 'Last 30 days' },
  { value: 'mtd', key: 'scope.preset.mtd', label: 'Month to date' },
]

export function PeriodPicker() {
  const { t, i18n } = useTranslation()
  const scope = useScope()
  const format = useFormat()
  const [open, setOpen] = useState(false)
  const ignored = useIgnoredPickers().period
  // Days that start after midnight say so, on the button and beside the presets.
  const dayStartsAt = useMemo(() => businessDayView(scope.dayRule).dayEndsAt, [scope.dayRule])
  const until = dayStartsAt && (scope.preset === 'today' || scope.preset === 'yesterday')

  const arrow = i18n.dir() === 'rtl' ? '←' : '→'
  const text =
    scope.preset === 'custom'
      ? `${format.date(scope.from)} ${arrow} ${format.date(scope.to)}`
      : t(PRESETS.find((p) => p.value === scope.preset)!.key)
  const label =
    scope.preset === 'custom' ? (
      <span>
        <bdi>{format.date(scope.from)}</bdi> {i18n.dir() === 'rtl' ? '←' : '→'}{' '}
        <bdi>{format.date(scope.to)}</bdi>
      </span>
    ) : (
      t(
        PRESETS.find((p) => p.value === scope.preset)!.key,
        PRESETS.find((p) => p.value === scope.preset)!.label,
      )
    )

  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button
          variant="outline"
          size="sm"
          className={cn(ignored && 'border-dashed text-muted-foreground')}
          aria-label={t('scope.periodNamed', { value: text })}
          aria-description={ignored ? t('scope.ignoredHere') : undefined}
          title={ignored ? t('scope.ignoredHere') : undefined}
          data-ignored={ignored || undefined}
        >
          <CalendarIcon aria-hidden />
          {label}
          {until && (
            <span className="text-muted-foreground">{t('scope.untilTime', { time: dayStartsAt })}</span>
          )}
        </Button>
      </PopoverTrigger>
      <PopoverContent
        align="start"
        className="flex w-auto flex-col gap-3 p-3 sm:flex-row"
        aria-label={t('scope.periodNamed', { value: text })}
      >
        <div className="flex flex-col gap-1 sm:w-36">
          {PRESETS.map((p) => (
            <Button
              key={p.value}
              variant={scope.preset === p.value ? 'secondary' : 'ghost'}
              size="sm"
              className="justify-start"
              onClick={() => {
                scope.setPreset(p.value)
                setOpen(false)
              }}
            >
              {t(p.key, p.label)}
            </Button>
          ))}
          {dayStartsAt && (
            <p className="px-3 pt-1 text-xs text-muted-foreground" data-testid="day-ends-note">
              {t('scope.dayEndsAt', { time: dayStartsAt })}
            </p>
          )}
        </div>
        <RangeCalendar
          dayRule={scope.dayRule}
          initial={scope.preset === 'custom' ? { from: scope.from, to: scope.to } : null}
          onApply={(from, to) => {
            scope.setCustomRange(from, to)
            setOpen(false)
          }}
        />
      </PopoverContent>
    </Popover>
  )
}

type RangeCalendarProps = {
  dayRule: DayRule
  initial: { from: Date; to: Date } | null
  onApply: (from: Date, to: Date) => void
}

/** A month calendar of business days: weeks from Saturday, future days disabled, arrow keys between days. */
export function RangeCalendar({ dayRule, initial, onApply }: RangeCalendarProps) {
  const { t, i18n } = useTranslation()
  const format = useFormat()
  const weekdays = useMemo(() => format.weekdayInitials(), [format])
  const dayAt = (instant: Date) => parseDayKey(businessDayAt(dayRule, instant).date)
  const today = dayAt(new Date())
  const [draft, setDraft] = useState<RangeDraft>(() =>
    initial ? { start: dayAt(initial.from), end: dayAt(initial.to) } : { start: null, end: null },
  )
  // The one day in the grid that takes Tab; the month shown follows it.
  const [focus, setFocus] = useState<BusinessDay>(() => draft.start ?? today)
  const [view, setView] = useState(() => ({ year: focus.year, month: focus.month }))
  const gridRef = useRef<HTMLDivElement>(null)
  const moved = useRef(false)
  useEffect(() => {
    if (!moved.current) return
    moved.current = false
    gridRef.current?.querySelector<HTMLElement>(`[data-day="${dayKey(focus)}"]`)?.focus()
  }, [focus])
  const weeks = monthGrid(view.year, view.month)
  const monthTitle = format.monthTitle(view.year, view.month)
  const showMonth = (year: number, month: number) => {
    setView({ year, month })
    setFocus((f) => (f.year === year && f.month === month ? f : { year, month, day: 1 }))
  }
  const shiftMonth = (delta: number) => {
    const d = new Date(Date.UTC(view.year, view.month + delta, 1))
    showMonth(d.getUTCFullYear(), d.getUTCMonth())
  }
  const onGridKey = (event: ReactKeyboardEvent) => {
    const next = moveFocus(focus, event.key, i18n.dir() === 'rtl', today)
    if (!next) return
    event.preventDefault()
    moved.current = true
    setFocus(next)
    setView({ year: next.year, month: next.month })
  }
  const inRange = (d: BusinessDay) =>
    draft.start !== null &&
    draft.end !== null &&
    compareDays(d, draft.start) >= 0 &&
    compareDays(d, draft.end) <= 0
  const isEdge = (d: BusinessDay) =>
    (draft.start !== null && compareDays(d, draft.start) === 0) ||
    (draft.end !== null && compareDays(d, draft.end) === 0)
  const canGoForward = view.year < today.year || (view.year === today.year && view.month < today.month)

  return (
    <div className="flex w-64 flex-col gap-2" data-slot="range-calendar">
      <div className="flex items-center justify-between">
        <Button
          variant="ghost"
          size="icon"
          onClick={() => shiftMonth(-1)}
          aria-label={t('scope.previousMonth', 'Previous month')}
        >
          <ChevronLeftIcon aria-hidden className="rtl:-scale-x-100" />
        </Button>
        <span className="text-sm font-medium" aria-live="polite">
          {monthTitle}
        </span>
        <Button
          variant="ghost"
          size="icon"
          disabled={!canGoForward}
          onClick={() => shiftMonth(1)}
          aria-label={t('scope.nextMonth', 'Next month')}
        >
          <ChevronRightIcon aria-hidden className="rtl:-scale-x-100" />
        </Button>
      </div>
      <div
        ref={gridRef}
        role="grid"
        aria-label={monthTitle}
        onKeyDown={onGridKey}
        className="flex flex-col gap-y-1 text-center text-sm"
      >
        <div role="row" className="grid grid-cols-7">
          {weekdays.map((name, i) => (
            <span key={i} role="columnheader" className="text-xs text-muted-foreground">
              {name}
            </span>
          ))}
        </div>
        {weeks.map((week) => (
          <div role="row" key={dayKey(week[0]!)} className="grid grid-cols-7">
            {week.map((cell) => {
              const key = dayKey(cell)
              const future = compareDays(cell, today) > 0
              const selected = isEdge(cell) || inRange(cell)
              return (
                <span role="gridcell" key={key} aria-selected={selected}>
                  <button
                    type="button"
                    data-day={key}
                    tabIndex={compareDays(cell, focus) === 0 ? 0 : -1}
                    disabled={future}
                    aria-label={format.dayName(key)}
                    aria-current={compareDays(cell, today) === 0 ? 'date' : undefined}
                    onClick={() => {
                      setFocus(cell)
                      setDraft((d) => nextRangeDraft(d, cell))
                    }}
                    className={cn(
                      'mx-auto flex size-8 items-center justify-center rounded-md tabular-nums hover:bg-accent disabled:pointer-events-none disabled:opacity-30',
                      !cell.inMonth && 'text-muted-foreground/60',
                      inRange(cell) && 'bg-accent',
                      isEdge(cell) && 'bg-primary text-primary-foreground hover:bg-primary',
                    )}
                  >
                    {cell.day}
                  </button>
                </span>
              )
            })}
          </div>
        ))}
      </div>
      <Button
        size="sm"
        disabled={draft.start === null}
        onClick={() => {
          if (!draft.start) return
          const last = draft.end ?? draft.start
          onApply(
            new Date(businessDayOf(dayRule, dayKey(draft.start)).start),
            new Date(businessDayOf(dayRule, dayKey(last)).end - 1),
          )
        }}
      >
        {t('common.apply', 'Apply')}
      </Button>
    </div>
  )
}
