import { useTranslation } from 'react-i18next'
import type { BranchFormValues } from '../branch-form'
import type { BranchErrors } from '../branch-validation'
import { FormField, FormSection } from '@/app/ui/form-field'

export type SellingFieldsProps = {
  values: BranchFormValues
  errors: BranchErrors
  onChange: (patch: Partial<BranchFormValues>) => void
}

/** Old-bill hours and the drawer float: settings of a selling branch, hidden for warehouses. */
export function SellingFields({ values, errors, onChange }: SellingFieldsProps) {
  const { t } = useTranslation()
  return (
    <div className="grid gap-4 sm:grid-cols-2">
      <FormSection title={t('branches.dialog.oldBills')}>
        <FormField
          label={t('branches.dialog.oldBillHours')}
          inputMode="numeric"
          ltr
          value={values.old_bill_hours}
          error={errors.old_bill_hours}
          onValueChange={(old_bill_hours) => onChange({ old_bill_hours })}
        />
      </FormSection>
      <FormSection title={t('branches.dialog.float')}>
        <FormField
          label={t('branches.dialog.standardFloat')}
          inputMode="decimal"
          ltr
          value={values.standard_float}
          error={errors.standard_float}
          onValueChange={(standard_float) => onChange({ standard_float })}
        />
      </FormSection>
    </div>
  )
}
