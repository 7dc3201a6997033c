import { useWatch } from 'react-hook-form'
import { useTranslation } from 'react-i18next'
import { FormField, FormSection, SwitchField } from '@/app/ui/form'
import type { BranchFormValues } from '../branch-form'

/** A branch's own tax settings; shown to platform administrators only. */
export function TaxOverrideFields() {
  const { t } = useTranslation()
  const overridden = useWatch<BranchFormValues, 'tax_override'>({ name: 'tax_override' })
  return (
    <FormSection title={t('branches.dialog.tax')}>
      <SwitchField<BranchFormValues>
        name="tax_override"
        label={t('branches.dialog.taxOverride')}
        hint={overridden ? undefined : t('branches.dialog.taxOverrideOff')}
      />
      {overridden ? (
        <div className="grid gap-3 sm:grid-cols-2">
          <FormField<BranchFormValues>
            name="tax_rate"
            label={t('branches.dialog.taxRate')}
            inputMode="decimal"
            ltr
          />
          <FormField<BranchFormValues>
            name="service_charge_rate"
            label={t('branches.dialog.serviceCharge')}
            inputMode="decimal"
            ltr
          />
          <SwitchField<BranchFormValues> name="tax_inclusive" label={t('branches.dialog.taxInclusive')} />
          <SwitchField<BranchFormValues>
            name="service_charge_taxable"
            label={t('branches.dialog.serviceChargeTaxable')}
          />
        </div>
      ) : null}
    </FormSection>
  )
}
