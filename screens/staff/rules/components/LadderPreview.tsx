import { useTranslation } from 'react-i18next'
import type { LateTier } from '@/app/api/generated/model'
import { useFormat } from '@/app/format'
import { Button } from '@/app/ui/button'
import { InlineTextField } from '@/app/ui/form'
import { previewLate, type Example } from '../preview'
import { readNumber } from '../rules-form'

const PRESETS = [5, 20, 45, 90]

export type LadderPreviewProps = {
  ladder: readonly LateTier[]
  example: Example
  minutes: string
  onMinutesChange: (typed: string) => void
  salary: string
  onSalaryChange: (typed: string) => void
  shiftHours: string
  onShiftHoursChange: (typed: string) => void
}

/** "Try the ladder": which rung a lateness falls on and what it docks on the example salary. */
export function LadderPreview(props: LadderPreviewProps) {
  const { t } = useTranslation()
  const format = useFormat()
  const minutes = Math.min(1440, Math.max(0, Math.round(readNumber(props.minutes) ?? 0)))
  const result = previewLate(props.ladder, minutes, props.example)
  const line =
    minutes <= 0
      ? t('staff.rules.onTime')
      : result.rung === null
        ? t('staff.rules.noRung')
        : `${t('staff.rules.rungN', { n: result.rung + 1 })}: ${t('staff.rules.docks', { amount: format.money(result.piastres) })}`

  return (
    <section
      className="flex flex-col gap-3 rounded-md border border-border bg-muted/30 p-3"
      aria-labelledby="try-ladder"
    >
      <h3 id="try-ladder" className="text-sm font-semibold">
        {t('staff.rules.tryTitle')}
      </h3>
      <p className="text-xs text-muted-foreground">{t('staff.rules.tryHint')}</p>
      <div className="flex flex-wrap items-end gap-3">
        <InlineTextField
          label={t('staff.rules.minutesLate')}
          value={props.minutes}
          onValueChange={props.onMinutesChange}
          inputMode="numeric"
          ltr
          className="w-28"
        />
        <div className="flex gap-1">
          {PRESETS.map((p) => (
            <Button
              key={p}
              type="button"
              size="sm"
              variant="outline"
              onClick={() => props.onMinutesChange(String(p))}
            >
              {format.number(p)}
            </Button>
          ))}
        </div>
        <InlineTextField
          label={t('staff.rules.exampleSalary')}
          value={props.salary}
          onValueChange={props.onSalaryChange}
          inputMode="decimal"
          step={500}
          ltr
          className="w-36"
        />
        <InlineTextField
          label={t('staff.rules.shiftLength')}
          value={props.shiftHours}
          onValueChange={props.onShiftHoursChange}
          inputMode="decimal"
          ltr
          className="w-28"
        />
      </div>
      <p className="text-sm font-medium" aria-live="polite">
        {t('staff.rules.lateN', { n: minutes })}: {line}
      </p>
      <ul className="flex flex-col gap-1 text-xs">
        {props.ladder.map((r, i) => (
          <li key={i} className={result.rung === i ? 'font-semibold text-primary' : 'text-muted-foreground'}>
            {r.to_minutes === null || r.to_minutes === undefined
              ? t('staff.rules.rangeOpen', { from: r.from_minutes })
              : t('staff.rules.range', { from: r.from_minutes, to: r.to_minutes })}
            {' · '}
            {format.money(previewLate(props.ladder, Math.max(1, r.from_minutes), props.example).piastres)}
          </li>
        ))}
      </ul>
    </section>
  )
}
