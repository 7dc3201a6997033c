import { useState, type FormEvent } from 'react'
import { useTranslation } from 'react-i18next'
import {
  createBody,
  isPinRole,
  rolesOffered,
  updateBody,
  validateUser,
  type UserErrors,
  type UserFormValues,
  type UserRecord,
  type UserRole,
} from '../user-form'
import { useUserMutations } from '../queries'
import { ActiveField } from './ActiveField'
import { FormActions, FormField } from '@/app/ui/form-field'
import { OrgField } from './OrgField'
import { PinField } from './PinField'
import { RoleField } from './RoleField'

export type UserFormProps = {
  initial: UserFormValues
  /** The stored account when editing. */
  original?: UserRecord
  caller: UserRole
  /** The organisation in scope. */
  orgId: string
  onDone: () => void
}

export function UserForm({ initial, original, caller, orgId, onDone }: UserFormProps) {
  const { t } = useTranslation()
  const { create, update } = useUserMutations()
  const [values, setValues] = useState(initial)
  const [errors, setErrors] = useState<UserErrors>({})
  const creating = !original
  const saving = create.isPending || update.isPending
  const pinRole = isPinRole(values.role)
  const keep = creating ? undefined : t('access.users.dialog.keep')

  function handleChange(patch: Partial<UserFormValues>) {
    setValues((v) => ({ ...v, ...patch }))
  }

  async function handleSubmit(event: FormEvent) {
    event.preventDefault()
    const found = validateUser(values, creating)
    setErrors(found)
    if (Object.keys(found).length > 0) return
    try {
      if (original) await update.mutateAsync({ id: original.id, data: updateBody(values) })
      else await create.mutateAsync({ data: createBody(values, orgId, caller === 'super_admin') })
      onDone()
    } catch {
      // Shown once by the mutation cache; the dialog stays open with what was typed.
    }
  }

  return (
    <form noValidate onSubmit={(e) => void handleSubmit(e)} className="flex flex-col gap-4">
      <FormField
        label={t('access.users.dialog.name')}
        value={values.name}
        error={errors.name}
        dir="auto"
        autoFocus
        autoComplete="off"
        onValueChange={(name) => handleChange({ name })}
      />
      <RoleField
        value={values.role}
        offered={rolesOffered(caller, original?.role)}
        onChange={(role) => handleChange({ role })}
      />
      {creating && caller === 'super_admin' ? (
        <OrgField
          value={values.org_id}
          error={errors.org_id}
          onChange={(org_id) => handleChange({ org_id })}
        />
      ) : null}
      <FormField
        label={t('access.users.dialog.phone')}
        type="tel"
        ltr
        autoComplete="off"
        value={values.phone}
        onValueChange={(phone) => handleChange({ phone })}
      />
      <PinField
        value={values.pin}
        error={errors.pin}
        required={pinRole}
        orgId={values.org_id || orgId}
        hint={original?.has_pin ? t('access.users.dialog.pinKept') : undefined}
        onChange={(pin) => handleChange({ pin })}
      />
      <FormField
        label={t(pinRole ? 'access.users.dialog.emailOptional' : 'access.users.dialog.email')}
        type="email"
        ltr
        autoComplete="off"
        value={values.email}
        error={errors.email}
        onValueChange={(email) => handleChange({ email })}
      />
      <FormField
        label={t(pinRole ? 'access.users.dialog.passwordOptional' : 'access.users.dialog.password')}
        type="password"
        autoComplete="new-password"
        placeholder={keep}
        value={values.password}
        error={errors.password}
        onValueChange={(password) => handleChange({ password })}
      />
      <ActiveField checked={values.is_active} onChange={(is_active) => handleChange({ is_active })} />
      <FormActions saving={saving} onCancel={onDone} />
    </form>
  )
}
