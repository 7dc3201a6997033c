import { useWatch } from 'react-hook-form'
import { useTranslation } from 'react-i18next'
import {
  createBody,
  isPinRole,
  rolesOffered,
  updateBody,
  userFormSchema,
  type UserFormValues,
  type UserRecord,
  type UserRole,
} from '../user-form'
import { useUserMutations } from '../queries'
import { createUserBodyNameMax } from '@/app/api/generated/zod'
import { Form, FormActions, FormField, SwitchField, useZodForm } from '@/app/ui/form'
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
  const creating = !original
  const form = useZodForm(userFormSchema(creating), initial)
  const [role, orgIdTyped] = useWatch({ control: form.control, name: ['role', 'org_id'] })
  const pinRole = isPinRole(role)
  const keep = creating ? undefined : t('access.users.dialog.keep')

  // A refusal throws on to the form: it keeps what was typed and marks the field the service names.
  async function save(values: UserFormValues) {
    if (original) await update.mutateAsync({ id: original.id, data: updateBody(values) })
    else await create.mutateAsync({ data: createBody(values, orgId, caller === 'super_admin') })
    onDone()
  }

  return (
    <Form form={form} onSubmit={save}>
      <FormField<UserFormValues>
        name="name"
        label={t('access.users.dialog.name')}
        dir="auto"
        autoFocus
        autoComplete="off"
        maxLength={createUserBodyNameMax}
      />
      <RoleField current={original?.role} offered={rolesOffered(caller, original?.role)} />
      {creating && caller === 'super_admin' ? <OrgField /> : null}
      <FormField<UserFormValues>
        name="phone"
        label={t('access.users.dialog.phone')}
        type="tel"
        ltr
        autoComplete="off"
      />
      <PinField
        required={pinRole}
        orgId={orgIdTyped || orgId}
        hint={original?.has_pin ? t('access.users.dialog.pinKept') : undefined}
      />
      <FormField<UserFormValues>
        name="email"
        label={t(pinRole ? 'access.users.dialog.emailOptional' : 'access.users.dialog.email')}
        type="email"
        ltr
        autoComplete="off"
      />
      <FormField<UserFormValues>
        name="password"
        label={t(pinRole ? 'access.users.dialog.passwordOptional' : 'access.users.dialog.password')}
        type="password"
        autoComplete="new-password"
        placeholder={keep}
      />
      <SwitchField<UserFormValues>
        name="is_active"
        label={t('access.users.dialog.active')}
        hint={t('access.users.dialog.activeHint')}
        framed
      />
      <FormActions saving={form.formState.isSubmitting} onCancel={onDone} />
    </Form>
  )
}
