import { useWatch } from 'react-hook-form'
import { useTranslation } from 'react-i18next'
import { local_instant } from '@/app/core'
import { useFormat } from '@/app/format'
import { businessDate } from '@/app/time/business-calendar'
import { FormField, FormSection } from '@/app/ui/form'
import type { BranchFormValues } from '../branch-form'
import { dayStartPreview } from '../day-start-preview'

export type DayStartFieldProps = {
  /** The first day a saved change holds from, when one is waiting. */
  pendingFrom?: string | null
}

/** When the branch's business day starts, with an example of what it means. Branches only. */
export function DayStartField({ pendingFrom }: DayStartFieldProps) {
  const { t } = useTranslation()
  const format = useFormat()
  const [zone, dayStartsAt] = useWatch<BranchFormValues, ['timezone', 'day_starts_at']>({
    name: ['timezone', 'day_starts_at'],
  })
  const preview = dayStartPreview(zone, dayStartsAt, businessDate(zone || 'Africa/Cairo'))
  return (
    <FormSection title={t('branches.dialog.businessDay')}>
      <FormField<BranchFormValues>
        name="day_starts_at"
        label={t('branches.dialog.dayStartsAt')}
        type="time"
        min="00:00"
        max="05:59"
        ltr
      />
      <p className="text-xs text-muted-foreground">{t('branches.dialog.dayStartsHint')}</p>
      <p className="text-sm" data-testid="day-start-preview">
        {preview
          ? t('branches.dialog.dayStartPreview', {
              time: format.clockLabel(preview.time),
              day: format.weekday(preview.takenOn),
              counted: format.weekday(preview.countsOn),
            })
          : t('branches.dialog.dayStartsMidnight')}
      </p>
      {pendingFrom ? (
        <p className="text-xs text-muted-foreground">
          {t('branches.dialog.dayStartsFrom', { date: format.date(local_instant(zone, pendingFrom, 12, 0)) })}
        </p>
      ) : null}
    </FormSection>
  )
}
