import { useId } from 'react'
import { useTranslation } from 'react-i18next'
import type { UserRole } from '../user-form'
import { inputClass } from '@/app/ui/form-field'

export type RoleFieldProps = {
  value: UserRole
  offered: readonly UserRole[]
  onChange: (role: UserRole) => void
}

export function RoleField({ value, offered, onChange }: RoleFieldProps) {
  const { t } = useTranslation()
  const id = useId()
  // An account whose role the caller may not hand out still shows what it is.
  const roles = offered.includes(value) ? offered : [value, ...offered]
  return (
    <div className="flex flex-col gap-1.5">
      <label htmlFor={id} className="text-sm font-medium">
        {t('access.users.dialog.role')}
      </label>
      <select
        id={id}
        className={inputClass}
        value={value}
        onChange={(e) => onChange(e.target.value as UserRole)}
      >
        {roles.map((role) => (
          <option key={role} value={role} disabled={!offered.includes(role)}>
            {t(`roles.${role}`)}
          </option>
        ))}
      </select>
    </div>
  )
}
