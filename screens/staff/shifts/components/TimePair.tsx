import { useFormContext, useWatch } from 'react-hook-form'
import { useTranslation } from 'react-i18next'
import { useFormat } from '@/app/format'
import { minutesText, overnight, parseTyped, span, suggestedEnd } from '@/app/time/time-of-day'
import { Button } from '@/app/ui/button'
import { FormField } from '@/app/ui/form'
import type { ShiftFormValues } from '../shift-form'

type Path = 'start_time' | 'end_time' | `day_times.${number}.start` | `day_times.${number}.end`

export type TimePairProps = { start: Path; end: Path; startLabel: string; endLabel: string }

/** A start and end typed freely; under them the length, "Ends the next day", and a likely 12-hour slip mended. */
export function TimePair({ start, end, startLabel, endLabel }: TimePairProps) {
  const { t } = useTranslation()
  const format = useFormat()
  const { control, setValue } = useFormContext<ShiftFormValues>()
  const a = parseTyped(useWatch({ control, name: start }) as string)
  const b = parseTyped(useWatch({ control, name: end }) as string)
  const tidy = (name: Path, typed: string) => {
    const parsed = parseTyped(typed)
    if (parsed) setValue(name, parsed, { shouldDirty: true })
  }
  const offer = a && b ? suggestedEnd(a, b) : null
  return (
    <div className="flex flex-col gap-1">
      <div className="flex flex-wrap gap-3">
        <FormField<ShiftFormValues>
          name={start}
          label={startLabel}
          ltr
          className="w-32"
          onBlur={(e) => tidy(start, e.target.value)}
        />
        <FormField<ShiftFormValues>
          name={end}
          label={endLabel}
          ltr
          className="w-32"
          onBlur={(e) => tidy(end, e.target.value)}
        />
      </div>
      {a && b ? (
        <p className="text-xs text-muted-foreground">
          {a === b
            ? t('staff.shifts.sameTimes')
            : `${minutesText(format.language, span(a, b))}${overnight(a, b) ? ` · ${t('staff.shifts.endsNextDay')}` : ''}`}
        </p>
      ) : null}
      {offer ? (
        <p className="flex flex-wrap items-center gap-2 text-xs text-amber-700">
          {t('staff.shifts.overnightWarning', { length: minutesText(format.language, span(a, b)) })}
          <Button
            type="button"
            size="sm"
            variant="outline"
            onClick={() => setValue(end, offer, { shouldDirty: true })}
          >
            {t('staff.shifts.endInstead', { time: offer })}
          </Button>
        </p>
      ) : null}
    </div>
  )
}
