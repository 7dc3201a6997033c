import { useTranslation } from 'react-i18next'
import type { BranchFormValues } from '../branch-form'
import type { BranchErrors } from '../branch-validation'
import { FormField, FormSection } from '@/app/ui/form-field'

export type LocationFieldsProps = {
  values: BranchFormValues
  errors: BranchErrors
  onChange: (patch: Partial<BranchFormValues>) => void
}

export function LocationFields({ values, errors, onChange }: LocationFieldsProps) {
  const { t } = useTranslation()
  return (
    <FormSection title={t('branches.dialog.location')}>
      <p className="text-xs text-muted-foreground">{t('branches.dialog.locationHint')}</p>
      <div className="grid grid-cols-3 gap-3">
        <FormField
          label={t('branches.dialog.latitude')}
          inputMode="decimal"
          ltr
          value={values.latitude}
          error={errors.latitude}
          onValueChange={(latitude) => onChange({ latitude })}
        />
        <FormField
          label={t('branches.dialog.longitude')}
          inputMode="decimal"
          ltr
          value={values.longitude}
          error={errors.longitude}
          onValueChange={(longitude) => onChange({ longitude })}
        />
        <FormField
          label={t('branches.dialog.radius')}
          inputMode="numeric"
          ltr
          value={values.geo_radius_meters}
          error={errors.geo_radius_meters}
          onValueChange={(geo_radius_meters) => onChange({ geo_radius_meters })}
        />
      </div>
    </FormSection>
  )
}
