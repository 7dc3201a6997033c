import { useTranslation } from 'react-i18next'
import { useListOrgs } from '@/app/api/generated/orgs/orgs'
import { useLocalName } from '@/app/i18n/bilingual-name'
import { SelectField } from '@/app/ui/form'
import type { UserFormValues } from '../user-form'

/** A platform administrator's choice of the organisation a new account belongs to. */
export function OrgField() {
  const { t } = useTranslation()
  const localName = useLocalName()
  const orgs = useListOrgs({ per_page: 100 })
  return (
    <SelectField<UserFormValues>
      name="org_id"
      label={t('access.users.dialog.organization')}
      // The organisation in scope reads "…" until the list arrives, never blank.
      placeholder={orgs.isPending ? '…' : undefined}
      options={(orgs.data?.data ?? []).map((org) => ({ value: org.id, label: localName(org) }))}
    />
  )
}
