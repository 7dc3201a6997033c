import { useTranslation } from 'react-i18next'
import { useAccess } from '@/app/access/use-permissions'
import { useGetUser } from '@/app/api/generated/users/users'
import { RecordDialog } from '@/app/components/record-dialog'
import { useCurrentUser } from '@/app/session/current-user'
import { defaultUserValues, valuesFromUser, type UserRecord, type UserRole } from '../user-form'
import { UserForm } from './UserForm'

export type UserDialogProps = {
  /** The `edit` search parameter: "new" or an account's id. */
  edit: string
  orgId: string
  /** The page of accounts shown; an account on another page is read by its id. */
  rows: readonly UserRecord[] | undefined
  onClose: () => void
}

export function UserDialog({ edit, orgId, rows, onClose }: UserDialogProps) {
  const { t } = useTranslation()
  const access = useAccess()
  const me = useCurrentUser()
  // What the caller may hand out follows their own base role; platform administrators may hand out anything.
  const caller: UserRole = access.platform ? 'super_admin' : (me?.role ?? 'teller')
  const creating = edit === 'new'
  const fromList = creating ? undefined : rows?.find((r) => r.id === edit)
  const read = useGetUser(edit, { query: { enabled: !creating && !fromList } })
  const title = t(creating ? 'access.users.dialog.newTitle' : 'access.users.dialog.editTitle')

  return (
    <RecordDialog
      title={title}
      className="sm:max-w-lg"
      record={creating ? undefined : { fromList, read }}
      onClose={onClose}
    >
      {(record) => (
        <UserForm
          key={record?.id ?? 'new'}
          initial={record ? valuesFromUser(record) : defaultUserValues(caller, orgId)}
          original={record}
          caller={caller}
          orgId={orgId}
          onDone={onClose}
        />
      )}
    </RecordDialog>
  )
}
