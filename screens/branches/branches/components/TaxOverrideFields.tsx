import { useTranslation } from 'react-i18next'
import type { BranchFormValues } from '../branch-form'
import type { BranchErrors } from '../branch-validation'
import { CheckField, FormField, FormSection } from '@/app/ui/form-field'

export type TaxOverrideFieldsProps = {
  values: BranchFormValues
  errors: BranchErrors
  onChange: (patch: Partial<BranchFormValues>) => void
}

/** A branch's own tax settings; shown to platform administrators only. */
export function TaxOverrideFields({ values, errors, onChange }: TaxOverrideFieldsProps) {
  const { t } = useTranslation()
  return (
    <FormSection title={t('branches.dialog.tax')}>
      <CheckField
        label={t('branches.dialog.taxOverride')}
        checked={values.tax_override}
        onCheckedChange={(tax_override) => onChange({ tax_override })}
        hint={values.tax_override ? undefined : t('branches.dialog.taxOverrideOff')}
      />
      {values.tax_override ? (
        <div className="grid gap-3 sm:grid-cols-2">
          <FormField
            label={t('branches.dialog.taxRate')}
            inputMode="decimal"
            ltr
            value={values.tax_rate}
            error={errors.tax_rate}
            onValueChange={(tax_rate) => onChange({ tax_rate })}
          />
          <FormField
            label={t('branches.dialog.serviceCharge')}
            inputMode="decimal"
            ltr
            value={values.service_charge_rate}
            error={errors.service_charge_rate}
            onValueChange={(service_charge_rate) => onChange({ service_charge_rate })}
          />
          <CheckField
            label={t('branches.dialog.taxInclusive')}
            checked={values.tax_inclusive}
            onCheckedChange={(tax_inclusive) => onChange({ tax_inclusive })}
          />
          <CheckField
            label={t('branches.dialog.serviceChargeTaxable')}
            checked={values.service_charge_taxable}
            onCheckedChange={(service_charge_taxable) => onChange({ service_charge_taxable })}
          />
        </div>
      ) : null}
    </FormSection>
  )
}
