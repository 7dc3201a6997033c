import { useId } from 'react'
import { useTranslation } from 'react-i18next'
import { payPeriodRange } from '@/app/core'
import { businessDayAt } from '@/app/time/business-day'
import { useDayRule } from '@/app/time/use-business-day'
import {
  DEFAULT_QUICK_RANGES,
  isReversed,
  matchingQuickRange,
  quickRange,
  type DayRange,
  type PayPeriodSource,
  type QuickRange,
} from '@/app/time/quick-ranges'
import { Button } from '@/app/ui/button'

export type DateRangePickerProps = {
  value: DayRange
  onChange: (range: DayRange) => void
  /** The quick ranges offered; the pay-period and month ranges unless a screen lists others. */
  ranges?: readonly QuickRange[]
  /** The business's pay period start day (1 when missing). */
  periodStartDay?: number | null
}

/** Business days from/to ("YYYY-MM-DD") with quick ranges computed from today's business day. */
export function DateRangePicker({
  value,
  onChange,
  ranges = DEFAULT_QUICK_RANGES,
  periodStartDay,
}: DateRangePickerProps) {
  const { t } = useTranslation()
  const id = useId()
  // Today is the business day in scope: before a 03:00 day start, still yesterday's date.
  const today = businessDayAt(useDayRule()).date
  const pay: PayPeriodSource = { periodStartDay, payPeriod: payPeriodRange }
  const selected = matchingQuickRange(ranges, value, today, pay)

  return (
    <div className="flex flex-col gap-2" data-slot="date-range-picker">
      <div className="flex flex-wrap gap-1" role="group">
        {ranges.map((range) => (
          <Button
            key={range}
            type="button"
            size="sm"
            variant={selected === range ? 'secondary' : 'ghost'}
            aria-pressed={selected === range}
            onClick={() => {
              const days = quickRange(range, today, pay)
              if (days) onChange(days)
            }}
          >
            {t(`dateRange.quick.${range}`)}
          </Button>
        ))}
      </div>
      <div className="flex flex-wrap items-end gap-3">
        <label className="flex flex-col gap-1 text-sm" htmlFor={`${id}-from`}>
          {t('dateRange.from')}
          <input
            id={`${id}-from`}
            type="date"
            dir="ltr"
            className="h-9 rounded-md border border-border bg-background px-2"
            value={value.from}
            onChange={(e) => e.target.value && onChange({ ...value, from: e.target.value })}
          />
        </label>
        <label className="flex flex-col gap-1 text-sm" htmlFor={`${id}-to`}>
          {t('dateRange.to')}
          <input
            id={`${id}-to`}
            type="date"
            dir="ltr"
            className="h-9 rounded-md border border-border bg-background px-2"
            value={value.to}
            onChange={(e) => e.target.value && onChange({ ...value, to: e.target.value })}
          />
        </label>
      </div>
      {isReversed(value) && (
        <p role="alert" className="text-sm text-destructive">
          {t('dateRange.reversed')}
        </p>
      )}
    </div>
  )
}
