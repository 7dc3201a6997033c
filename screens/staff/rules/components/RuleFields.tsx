import { useWatch } from 'react-hook-form'
import { useTranslation } from 'react-i18next'
import { useFormat } from '@/app/format'
import { FormField, FormSection, SelectField, SwitchField } from '@/app/ui/form'
import { LIMITS, readNumber, type RulesFormValues } from '../rules-form'

type Name = keyof RulesFormValues

function NumberRule({ name, hint, className }: { name: Name; hint?: string; className?: string }) {
  const { t } = useTranslation()
  return (
    <FormField<RulesFormValues>
      name={name}
      label={t(`staff.rules.rule.${name}`)}
      hint={hint}
      inputMode="decimal"
      ltr
      className={className ?? 'w-56'}
    />
  )
}

export type RuleFieldsProps = { branch: boolean; mayGender: boolean; absencePreview: number }

/** Every rule but the ladder, in its blocks; the business-only ones and gender only for the business. */
export function RuleFields({ branch, mayGender, absencePreview }: RuleFieldsProps) {
  const { t } = useTranslation()
  const format = useFormat()
  const values = useWatch<RulesFormValues>() as RulesFormValues
  const pays = (name: Name) =>
    t('staff.rules.pays', { n: format.number(readNumber(values[name] as string) ?? 0) })
  const choice = (rule: string, options: readonly string[]) =>
    options.map((o) => ({ value: o, label: t(`staff.rules.choice.${rule}.${o}`) }))

  return (
    <>
      <FormSection title={t('staff.rules.absenceBlock')}>
        <div className="flex flex-wrap gap-4">
          <NumberRule
            name="absence_deduction_days"
            hint={t('staff.rules.absenceExample', { amount: format.money(absencePreview) })}
            className="w-72"
          />
          <NumberRule name="working_days_per_month" />
          <NumberRule name="auto_checkout_buffer_minutes" />
        </div>
        <SwitchField<RulesFormValues>
          name="excused_time_paid_default"
          label={t('staff.rules.rule.excused_time_paid_default')}
          framed
        />
        <SelectField<RulesFormValues>
          name="half_day_leave_counts"
          label={t('staff.rules.rule.half_day_leave_counts')}
          options={choice('half_day_leave_counts', ['half_shift', 'whole_day'])}
          className="w-64"
        />
        <p className="text-xs text-muted-foreground">{t('staff.rules.fenceNote')}</p>
      </FormSection>

      <FormSection title={t('staff.rules.overtimeBlock')}>
        <SelectField<RulesFormValues>
          name="overtime_mode"
          label={t('staff.rules.rule.overtime_mode')}
          options={choice('overtime_mode', ['off', 'automatic', 'approval'])}
          className="w-64"
        />
        {values.overtime_mode === 'off' ? (
          <p className="text-xs text-muted-foreground">{t('staff.rules.overtimeOff')}</p>
        ) : null}
        <p className="text-xs text-muted-foreground">{t('staff.rules.lawNote')}</p>
        <div className="flex flex-wrap gap-4">
          <NumberRule
            name="overtime_day_multiplier"
            hint={pays('overtime_day_multiplier')}
            className="w-40"
          />
          <NumberRule
            name="overtime_night_multiplier"
            hint={pays('overtime_night_multiplier')}
            className="w-40"
          />
          <NumberRule name="holiday_multiplier" hint={pays('holiday_multiplier')} className="w-40" />
        </div>
        <div className="flex flex-wrap gap-4">
          <FormField<RulesFormValues>
            name="night_start"
            label={t('staff.rules.rule.night_start')}
            type="time"
            ltr
            className="w-40"
          />
          <FormField<RulesFormValues>
            name="night_end"
            label={t('staff.rules.rule.night_end')}
            type="time"
            ltr
            className="w-40"
          />
        </div>
        <p className="text-xs text-muted-foreground">{t('staff.rules.nightNote')}</p>
        <SelectField<RulesFormValues>
          name="cover_pay_mode"
          label={t('staff.rules.rule.cover_pay_mode')}
          options={choice(
            'cover_pay_mode',
            branch ? ['business', 'minute_rate', 'full_block'] : ['minute_rate', 'full_block'],
          )}
          className="w-80"
        />
        {values.cover_pay_mode === 'business' ? (
          <p className="text-xs text-muted-foreground">{t('staff.rules.coverBusiness')}</p>
        ) : null}
        {branch ? null : (
          <div className="flex flex-wrap gap-4">
            <NumberRule name="period_start_day" hint={t('staff.rules.periodHint')} />
            <NumberRule name="advance_cap_percent" />
          </div>
        )}
      </FormSection>

      <FormSection title={t('staff.rules.limitsBlock')}>
        <p className="text-xs text-muted-foreground">{t('staff.rules.limitsNote')}</p>
        <div className="flex flex-wrap gap-4">
          {LIMITS.map((name) => (
            <NumberRule key={name} name={name} className="w-40" />
          ))}
          <NumberRule name="orders_per_staff" />
        </div>
      </FormSection>

      {branch ? null : (
        <FormSection title={t('staff.rules.rule.gender_mode')}>
          <p className="text-xs text-muted-foreground">{t('staff.rules.genderNote')}</p>
          <SelectField<RulesFormValues>
            name="gender_mode"
            label={t('staff.rules.rule.gender_mode')}
            options={choice('gender_mode', ['off', 'soft', 'hard'])}
            disabled={!mayGender}
            className="w-64"
          />
        </FormSection>
      )}
    </>
  )
}
