import { useTranslation } from 'react-i18next'
import { FormField, FormSection } from '@/app/ui/form'
import type { BranchFormValues } from '../branch-form'

/** Old-bill hours and the drawer float: settings of a selling branch, hidden for warehouses. */
export function SellingFields() {
  const { t } = useTranslation()
  return (
    <div className="grid gap-4 sm:grid-cols-2">
      <FormSection title={t('branches.dialog.oldBills')}>
        <FormField<BranchFormValues>
          name="old_bill_hours"
          label={t('branches.dialog.oldBillHours')}
          inputMode="numeric"
          ltr
        />
      </FormSection>
      <FormSection title={t('branches.dialog.float')}>
        <FormField<BranchFormValues>
          name="standard_float"
          label={t('branches.dialog.standardFloat')}
          inputMode="decimal"
          ltr
        />
      </FormSection>
    </div>
  )
}
