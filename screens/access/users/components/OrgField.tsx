import { useId } from 'react'
import { useTranslation } from 'react-i18next'
import { useListOrgs } from '@/app/api/generated/orgs/orgs'
import { useLocalName } from '@/app/i18n/bilingual-name'
import { inputClass } from '@/app/ui/form-field'

export type OrgFieldProps = { value: string; error?: string; onChange: (orgId: string) => void }

/** A platform administrator's choice of the organisation a new account belongs to. */
export function OrgField({ value, error, onChange }: OrgFieldProps) {
  const { t } = useTranslation()
  const id = useId()
  const localName = useLocalName()
  const orgs = useListOrgs({ per_page: 100 })
  const rows = orgs.data?.data ?? []
  // The organisation in scope stays listed while the list loads, so the choice never shows blank.
  const known = rows.some((o) => o.id === value)
  return (
    <div className="flex flex-col gap-1.5">
      <label htmlFor={id} className="text-sm font-medium">
        {t('access.users.dialog.organization')}
      </label>
      <select
        id={id}
        className={inputClass}
        value={value}
        aria-invalid={error ? true : undefined}
        onChange={(e) => onChange(e.target.value)}
      >
        {!known ? <option value={value}>{value ? '…' : ''}</option> : null}
        {rows.map((org) => (
          <option key={org.id} value={org.id}>
            {localName(org)}
          </option>
        ))}
      </select>
      {error ? <p className="text-xs text-destructive">{t(error)}</p> : null}
    </div>
  )
}
