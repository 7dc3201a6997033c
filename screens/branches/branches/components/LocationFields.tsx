import { useTranslation } from 'react-i18next'
import { FormField, FormSection } from '@/app/ui/form'
import type { BranchFormValues } from '../branch-form'

export function LocationFields() {
  const { t } = useTranslation()
  return (
    <FormSection title={t('branches.dialog.location')}>
      <p className="text-xs text-muted-foreground">{t('branches.dialog.locationHint')}</p>
      <div className="grid grid-cols-3 gap-3">
        <FormField<BranchFormValues>
          name="latitude"
          label={t('branches.dialog.latitude')}
          inputMode="decimal"
          ltr
        />
        <FormField<BranchFormValues>
          name="longitude"
          label={t('branches.dialog.longitude')}
          inputMode="decimal"
          ltr
        />
        <FormField<BranchFormValues>
          name="geo_radius_meters"
          label={t('branches.dialog.radius')}
          inputMode="numeric"
          ltr
        />
      </div>
    </FormSection>
  )
}
