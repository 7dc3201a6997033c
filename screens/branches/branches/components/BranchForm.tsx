import { useId, useState } from 'react'
import { Controller, useWatch } from 'react-hook-form'
import { useTranslation } from 'react-i18next'
import { createBranchBodyOneNameMax } from '@/app/api/generated/zod'
import { TimeZonePicker } from '@/app/components/TimeZonePicker'
import { useCurrentUser } from '@/app/session/current-user'
import { businessDate } from '@/app/time/business-calendar'
import { notify } from '@/app/components/notify'
import { Form, FormActions, FormField, SwitchField, useZodForm } from '@/app/ui/form'
import { createBody, updateBody, type BranchFormValues, type BranchRecord } from '../branch-form'
import { branchFormSchema } from '../branch-validation'
import { useBranchMutations } from '../queries'
import { BranchKindField } from './BranchKindField'
import { DayStartField } from './DayStartField'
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

/** The first day a saved day-start change holds from, while it is still ahead. */
function pendingFrom(original: BranchRecord | undefined): string | null {
  const from = original?.day_starts_from
  return from && from > businessDate(original.timezone) ? from : null
}

export function BranchForm({ initial, original, orgId, onDone }: BranchFormProps) {
  const { t } = useTranslation()
  const user = useCurrentUser()
  // One key for every attempt of this create, so a retry after a lost answer cannot make a second branch.
  const [createKey] = useState(() => crypto.randomUUID())
  const { create, update } = useBranchMutations(createKey)
  const form = useZodForm(branchFormSchema, initial)
  const selling = useWatch({ control: form.control, name: 'kind' }) === 'branch'
  const zoneId = useId()

  // A refusal throws on to the form: it keeps what was typed and marks the field the service names.
  async function save(values: BranchFormValues) {
    if (original) await update.mutateAsync({ id: original.id, data: updateBody(values, original) })
    else
      await create.mutateAsync(
        { data: createBody(values, orgId) },
        {
          onSuccess: () =>
            notify.success(t(values.kind === 'warehouse' ? 'branches.warehouseCreated' : 'branches.created')),
        },
      )
    onDone()
  }

  return (
    <Form form={form} onSubmit={save}>
      <Controller
        control={form.control}
        name="kind"
        render={({ field }) => (
          <BranchKindField value={field.value} original={original?.kind} onChange={field.onChange} />
        )}
      />
      <div className="grid gap-3 sm:grid-cols-2">
        <FormField<BranchFormValues>
          name="name"
          label={t('branches.dialog.name')}
          dir="auto"
          maxLength={createBranchBodyOneNameMax}
          autoFocus
        />
        <FormField<BranchFormValues>
          name="name_ar"
          label={`${t('branches.dialog.name')} (ع)`}
          dir="rtl"
          lang="ar"
          maxLength={createBranchBodyOneNameMax}
        />
      </div>
      <div className="grid gap-3 sm:grid-cols-2">
        <FormField<BranchFormValues> name="address" label={t('branches.dialog.address')} dir="auto" />
        <FormField<BranchFormValues> name="phone" label={t('branches.dialog.phone')} type="tel" ltr />
      </div>
      <Controller
        control={form.control}
        name="timezone"
        render={({ field, fieldState }) => (
          <div className="flex flex-col gap-1.5">
            <label htmlFor={zoneId} className="text-sm font-medium">
              {t('branches.dialog.timezone')}
            </label>
            <TimeZonePicker id={zoneId} value={field.value} onChange={field.onChange} />
            {fieldState.error?.message ? (
              <p className="text-xs text-destructive">{t(fieldState.error.message)}</p>
            ) : null}
          </div>
        )}
      />
      <SwitchField<BranchFormValues>
        name="is_active"
        label={t('branches.dialog.active')}
        hint={t('branches.dialog.activeHint')}
      />
      <LocationFields />
      {selling ? <SellingFields /> : null}
      {selling ? <DayStartField pendingFrom={pendingFrom(original)} /> : null}
      {selling ? <PrinterFields /> : null}
      {selling && user?.role === 'super_admin' ? <TaxOverrideFields /> : null}
      <FormActions saving={form.formState.isSubmitting} onCancel={onDone} />
    </Form>
  )
}
