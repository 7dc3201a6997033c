import { useTranslation } from 'react-i18next'
import { Link } from '@tanstack/react-router'
import type { AttendanceRules } from '@/app/api/generated/model'
import { canEverywhere, usePermissions } from '@/app/access/use-permissions'
import { useFormat } from '@/app/format'
import { Button, buttonVariants } from '@/app/ui/button'
import { previewLate } from '../../rules/preview'
import { businessBody, valuesFromRules } from '../../rules/rules-form'
import { useSetupMutations } from '../queries'

/** The rules as loaded (the suggested ladder while never saved), what each rung costs, and a one-step save. */
export function RulesStep({ rules }: { rules: AttendanceRules }) {
  const { t } = useTranslation()
  const format = useFormat()
  const view = usePermissions()
  const mayEdit = canEverywhere(view, 'hr.rules.edit')
  const { saveRules } = useSetupMutations()
  const saved = !!rules.rules_saved_at
  const ladder = saved || !rules.suggested_tiers?.length ? rules.late_deduction_tiers : rules.suggested_tiers
  const example = { salary: 1_200_000, workingDays: rules.working_days_per_month || 30, shiftMinutes: 480 }

  async function handleSave() {
    const { values } = valuesFromRules(rules, true)
    await saveRules
      .mutateAsync({ data: businessBody(values, rules, canEverywhere(view, 'hr.roster.settings')) })
      .catch(() => undefined)
  }

  const deduct = (kind: string, value: number) =>
    kind === 'minutes'
      ? t('staff.setup.deductMinutes', { n: value })
      : kind === 'day_fraction'
        ? t('staff.setup.deductDay', { n: format.number(value) })
        : format.money(value)

  return (
    <div className="flex flex-col gap-3">
      <p className="text-sm">{t(saved ? 'staff.setup.rulesSavedText' : 'staff.setup.rulesSuggestedText')}</p>
      {ladder.length === 0 ? (
        <p className="text-sm text-muted-foreground">{t('staff.rules.ladderEmpty')}</p>
      ) : (
        <table className="text-sm" aria-label={t('staff.rules.rule.late_deduction_tiers')}>
          <thead>
            <tr className="text-start text-xs text-muted-foreground">
              <th className="p-1 text-start font-medium">{t('staff.setup.lateBy')}</th>
              <th className="p-1 text-start font-medium">{t('staff.rules.deduct')}</th>
              <th className="p-1 text-start font-medium">{t('staff.setup.onExample')}</th>
            </tr>
          </thead>
          <tbody>
            {ladder.map((r, i) => (
              <tr key={i}>
                <td className="p-1">
                  {r.to_minutes === null
                    ? t('staff.rules.rangeOpen', { from: r.from_minutes })
                    : t('staff.rules.range', { from: r.from_minutes, to: r.to_minutes })}
                </td>
                <td className="p-1">{deduct(r.kind, r.value)}</td>
                <td className="p-1">
                  {format.money(previewLate(ladder, Math.max(1, r.from_minutes), example).piastres)}
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      <ul className="flex list-disc flex-col gap-1 ps-5 text-sm">
        <li>{t('staff.setup.absenceDocks', { n: format.number(rules.absence_deduction_days) })}</li>
        <li>{t(rules.overtime_mode === 'off' ? 'staff.rules.overtimeOff' : 'staff.setup.overtimeOn')}</li>
        <li>{t('staff.setup.periodStarts', { n: rules.period_start_day })}</li>
        <li>{t('staff.setup.graceFirst')}</li>
      </ul>
      <div className="flex flex-wrap gap-2">
        {!saved && mayEdit ? (
          <Button type="button" busy={saveRules.isPending} onClick={() => void handleSave()}>
            {t('staff.setup.saveRules')}
          </Button>
        ) : null}
        <Link to="/staff/rules" className={buttonVariants({ variant: 'outline' })}>
          {t(saved ? 'staff.setup.openRules' : 'staff.setup.adjustFirst')}
        </Link>
      </div>
    </div>
  )
}
