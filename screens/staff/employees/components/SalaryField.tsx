import { useQuery } from '@tanstack/react-query'
import { useFormContext, useWatch } from 'react-hook-form'
import { useTranslation } from 'react-i18next'
import { useFormat } from '@/app/format'
import { salaryBasis } from '@/app/staff/rule-defaults'
import { FormField } from '@/app/ui/form'
import type { EmployeeFormValues } from '../employee-form'
import { rulesQueryOptions } from '../queries'
import { firstPay, poundsToPiastres, salaryRates } from '../salary'

/** The monthly salary with its daily and hourly equivalents and the first pay, from the rules and the core. */
export function SalaryField() {
  const { t } = useTranslation()
  const format = useFormat()
  const rules = useQuery(rulesQueryOptions())
  const basis = salaryBasis(rules.data)
  const { control } = useFormContext<EmployeeFormValues>()
  const typed = useWatch({ control, name: 'salary' })
  const hire = useWatch({ control, name: 'hire_date' })
  const monthly = poundsToPiastres(typed ?? '')
  const figures = monthly === null ? null : salaryRates('monthly', monthly, basis)
  const today = new Date().toISOString().slice(0, 10)
  const first = monthly === null ? null : firstPay(monthly, hire || today, basis)
  return (
    <div className="flex flex-col gap-1.5">
      <FormField<EmployeeFormValues>
        name="salary"
        label={t('employees.fields.salary')}
        inputMode="decimal"
        dir="ltr"
      />
      {figures ? (
        <p className="text-xs text-muted-foreground" data-testid="salary-rates">
          {t('employees.rates', { daily: format.money(figures.daily), hourly: format.money(figures.hourly) })}
        </p>
      ) : (
        <p className="text-xs text-muted-foreground">{t('employees.salaryLater')}</p>
      )}
      <p className="text-xs text-muted-foreground">
        {t('employees.fromRules', {
          days: format.number(basis.workingDays),
          hours: format.number(basis.dayMinutes / 60),
        })}
      </p>
      {first ? (
        <p className="text-xs" data-testid="first-pay">
          {t('employees.firstPay', {
            from: format.isolate(first.from),
            to: format.isolate(first.to),
            amount: format.money(first.piastres),
          })}
        </p>
      ) : null}
    </div>
  )
}
