import { useId, useState, type FormEvent } from 'react'
import { useTranslation } from 'react-i18next'
import { TimeZonePicker } from '@/app/components/TimeZonePicker'
import { useCurrentUser } from '@/app/session/current-user'
import { notify } from '@/app/components/notify'
import { createBody, updateBody, type BranchFormValues, type BranchRecord } from '../branch-form'
import { validateBranch, type BranchErrors } from '../branch-validation'
import { useBranchMutations } from '../queries'
import { BranchKindField } from './BranchKindField'
import { CheckField, FormActions, FormField } from '@/app/ui/form-field'
import { LocationFields } from './LocationFields'
import { PrinterFields } from './PrinterFields'
import { SellingFields } from './SellingFields'
import { TaxOverrideFields } from './TaxOverrideFields'

export type BranchFormProps = {
  initial: BranchFormValues
  /** The stored record when editing. */
  original?: BranchRecord
  orgId: string
  onDone: () => void
}

export function BranchForm({ initial, original, orgId, onDone }: BranchFormProps) {
  const { t } = useTranslation()
  const user = useCurrentUser()
  // One key for every attempt of this create, so a retry after a lost answer cannot make a second branch.
  const [createKey] = useState(() => crypto.randomUUID())
  const { create, update } = useBranchMutations(createKey)
  const [values, setValues] = useState(initial)
  const [errors, setErrors] = useState<BranchErrors>({})
  const saving = create.isPending || update.isPending
  const selling = values.kind === 'branch'
  const zoneId = useId()

  function handleChange(patch: Partial<BranchFormValues>) {
    setValues((v) => ({ ...v, ...patch }))
  }

  async function handleSubmit(event: FormEvent) {
    event.preventDefault()
    const found = validateBranch(values)
    setErrors(found)
    if (Object.keys(found).length > 0) return
    try {
      if (original) await update.mutateAsync({ id: original.id, data: updateBody(values, original) })
      else
        await create.mutateAsync(
          { data: createBody(values, orgId) },
          {
            onSuccess: () =>
              notify.success(
                t(values.kind === 'warehouse' ? 'branches.warehouseCreated' : 'branches.created'),
              ),
          },
        )
      onDone()
    } catch {
      // Shown once by the mutation cache; the dialog stays open with what was typed.
    }
  }

  return (
    <form noValidate onSubmit={(e) => void handleSubmit(e)} className="flex flex-col gap-4">
      <BranchKindField
        value={values.kind}
        original={original?.kind}
        onChange={(kind) => handleChange({ kind })}
      />
      <div className="grid gap-3 sm:grid-cols-2">
        <FormField
          label={t('branches.dialog.name')}
          value={values.name}
          error={errors.name}
          dir="auto"
          maxLength={120}
          autoFocus
          onValueChange={(name) => handleChange({ name })}
        />
        <FormField
          label={`${t('branches.dialog.name')} (ع)`}
          value={values.name_ar}
          dir="rtl"
          lang="ar"
          maxLength={120}
          onValueChange={(name_ar) => handleChange({ name_ar })}
        />
      </div>
      <div className="grid gap-3 sm:grid-cols-2">
        <FormField
          label={t('branches.dialog.address')}
          dir="auto"
          value={values.address}
          onValueChange={(address) => handleChange({ address })}
        />
        <FormField
          label={t('branches.dialog.phone')}
          type="tel"
          ltr
          value={values.phone}
          onValueChange={(phone) => handleChange({ phone })}
        />
      </div>
      <div className="flex flex-col gap-1.5">
        <label htmlFor={zoneId} className="text-sm font-medium">
          {t('branches.dialog.timezone')}
        </label>
        <TimeZonePicker
          id={zoneId}
          value={values.timezone}
          onChange={(timezone) => handleChange({ timezone })}
        />
        {errors.timezone ? <p className="text-xs text-destructive">{t(errors.timezone)}</p> : null}
      </div>
      <CheckField
        label={t('branches.dialog.active')}
        hint={t('branches.dialog.activeHint')}
        checked={values.is_active}
        onCheckedChange={(is_active) => handleChange({ is_active })}
      />
      <LocationFields values={values} errors={errors} onChange={handleChange} />
      {selling ? <SellingFields values={values} errors={errors} onChange={handleChange} /> : null}
      {selling ? <PrinterFields values={values} errors={errors} onChange={handleChange} /> : null}
      {selling && user?.role === 'super_admin' ? (
        <TaxOverrideFields values={values} errors={errors} onChange={handleChange} />
      ) : null}
      <FormActions saving={saving} onCancel={onDone} />
    </form>
  )
}
