import { useTranslation } from 'react-i18next'
import { SelectField } from '@/app/ui/form'
import type { UserFormValues, UserRole } from '../user-form'

export type RoleFieldProps = {
  /** The role the account holds now, when editing. */
  current?: UserRole
  offered: readonly UserRole[]
}

export function RoleField({ current, offered }: RoleFieldProps) {
  const { t } = useTranslation()
  // An account whose role the caller may not hand out still shows what it is.
  const roles = !current || offered.includes(current) ? offered : [current, ...offered]
  return (
    <SelectField<UserFormValues>
      name="role"
      label={t('access.users.dialog.role')}
      options={roles.map((role) => ({
        value: role,
        label: t(`roles.${role}`),
        disabled: !offered.includes(role),
      }))}
    />
  )
}
