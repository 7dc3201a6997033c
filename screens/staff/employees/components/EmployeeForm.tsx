import { useEffect, useState } from 'react'
import { Controller, useWatch } from 'react-hook-form'
import { useTranslation } from 'react-i18next'
import { useQuery } from '@tanstack/react-query'
import type { Employee } from '@/app/api/generated/model'
import { getListLinkableUsersQueryOptions } from '@/app/api/generated/staff/staff'
import { can, canEverywhere, usePermissions } from '@/app/access/use-permissions'
import { notify } from '@/app/components/notify'
import { useConfirmedAction } from '@/app/components/use-confirmed-action'
import { useFormat } from '@/app/format'
import { useActiveOrgId, usePlaces } from '@/app/scope/scope-data'
import { Form, FormActions, FormField, SelectField, SwitchField, useZodForm } from '@/app/ui/form'
import {
  createBody,
  defaultEmployeeValues,
  employeeFormSchema,
  signsPhoneOut,
  updateBody,
  valuesFromEmployee,
  type EmployeeFormValues,
} from '../employee-form'
import { useEmployeeMutations } from '../queries'
import { SalaryField } from './SalaryField'

export type EmployeeFormProps = { original?: Employee; userId?: string; onDone: () => void }

export function EmployeeForm({ original, userId, onDone }: EmployeeFormProps) {
  const { t } = useTranslation()
  const format = useFormat()
  const view = usePermissions()
  const mayEditPay = canEverywhere(view, 'hr.payroll.edit')
  const branches = usePlaces(useActiveOrgId()).data?.filter((b) => b.kind === 'branch') ?? []
  const [createKey] = useState(() => crypto.randomUUID())
  const { create, update } = useEmployeeMutations(createKey)
  const form = useZodForm(
    employeeFormSchema,
    original
      ? valuesFromEmployee(original)
      : defaultEmployeeValues(
          branches.map((b) => b.id),
          userId,
        ),
  )
  const kind = useWatch({ control: form.control, name: 'kind' })
  const status = useWatch({ control: form.control, name: 'employment_status' })
  const linkable = useQuery({
    ...getListLinkableUsersQueryOptions(),
    enabled: !original && kind === 'linked' && can(view, 'hr.staff.create'),
  })
  const pickedUser = useWatch({ control: form.control, name: 'user_id' })
  // A Tavro user's phone fills an empty WhatsApp number.
  useEffect(() => {
    const phone = linkable.data?.find((u) => u.user_id === pickedUser)?.phone
    if (phone && !form.getValues('phone')) form.setValue('phone', phone)
  }, [pickedUser, linkable.data, form])
  const askSignOut = useConfirmedAction(
    (values: EmployeeFormValues) => ({
      title: t('employees.signOutTitle', { name: format.isolateText(original!.name) }),
      description: t(values.app_access ? 'employees.signOutNewNumber' : 'employees.signOutNoApp', {
        model: original!.device_model,
      }),
      confirmLabel: t('employees.saveAndSignOut'),
    }),
    (values) => update.mutateAsync({ id: original!.id, data: updateBody(values, original!, mayEditPay) }),
  )

  async function save(values: EmployeeFormValues) {
    try {
      if (original) {
        if (signsPhoneOut(values, original)) {
          if (!(await askSignOut(values))) return
        } else await update.mutateAsync({ id: original.id, data: updateBody(values, original, mayEditPay) })
      } else {
        const made = await create.mutateAsync({ data: createBody(values, mayEditPay) })
        notify.success(t(made.app_access ? 'employees.addedApp' : 'employees.added'))
      }
      onDone()
    } catch {
      // Shown once by the mutation cache; the dialog keeps what was typed.
    }
  }

  return (
    <Form form={form} onSubmit={save}>
      {original ? (
        <p className="text-sm text-muted-foreground">
          {t(original.kind === 'linked' ? 'employees.linkedNote' : 'employees.recordsNote')}
        </p>
      ) : (
        <SelectField<EmployeeFormValues>
          name="kind"
          label={t('employees.kindLabel')}
          options={(['app', 'manual', 'linked'] as const).map((k) => ({
            value: k,
            label: t(`employees.kind.${k}`),
          }))}
        />
      )}
      {!original && kind === 'linked' ? (
        <SelectField<EmployeeFormValues>
          name="user_id"
          label={t('employees.kind.linked')}
          options={(linkable.data ?? []).map((u) => ({ value: u.user_id, label: `${u.name} · ${u.role}` }))}
        />
      ) : (
        <FormField<EmployeeFormValues> name="name" label={t('employees.fields.name')} dir="auto" autoFocus />
      )}
      <FormField<EmployeeFormValues>
        name="phone"
        label={t('employees.fields.phone')}
        dir="ltr"
        inputMode="tel"
      />
      {kind === 'linked' || (original && kind === 'app') ? (
        <SwitchField<EmployeeFormValues> name="app_access" label={t('employees.fields.appAccess')} />
      ) : null}
      <Controller
        control={form.control}
        name="branch_ids"
        render={({ field, fieldState }) => (
          <fieldset className="flex flex-col gap-1.5">
            <legend className="text-sm font-medium">{t('employees.fields.branches')}</legend>
            <div className="flex flex-wrap gap-3">
              {branches.map((b) => (
                <label key={b.id} className="flex items-center gap-2 text-sm">
                  <input
                    type="checkbox"
                    checked={field.value.includes(b.id)}
                    onChange={(e) =>
                      field.onChange(
                        e.target.checked ? [...field.value, b.id] : field.value.filter((id) => id !== b.id),
                      )
                    }
                  />
                  <bdi>{b.name}</bdi>
                </label>
              ))}
            </div>
            {fieldState.error?.message ? (
              <p className="text-xs text-destructive">{t(fieldState.error.message)}</p>
            ) : null}
          </fieldset>
        )}
      />
      <div className="grid gap-3 sm:grid-cols-2">
        <FormField<EmployeeFormValues>
          name="job_title"
          label={t('employees.fields.jobTitle')}
          placeholder={t('employees.jobTitlePlaceholder')}
        />
        <FormField<EmployeeFormValues> name="hire_date" label={t('employees.fields.hireDate')} type="date" />
      </div>
      {original ? (
        <div className="grid gap-3 sm:grid-cols-2">
          <SelectField<EmployeeFormValues>
            name="employment_status"
            label={t('employees.columns.status')}
            options={(['active', 'suspended', 'terminated'] as const).map((s) => ({
              value: s,
              label: t(`employees.status.${s}`),
            }))}
          />
          {status === 'terminated' ? (
            <FormField<EmployeeFormValues>
              name="termination_date"
              label={t('employees.fields.terminationDate')}
              type="date"
            />
          ) : null}
        </div>
      ) : null}
      {mayEditPay && !(original && original.salary_set && original.base_salary_piastres === null) ? (
        <SalaryField />
      ) : (
        <p className="text-xs text-muted-foreground">{t('employees.salaryNoRight')}</p>
      )}
      <FormActions saving={form.formState.isSubmitting} onCancel={onDone} />
    </Form>
  )
}
