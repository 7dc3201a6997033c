import { useTranslation } from 'react-i18next'
import { useAccess } from '@/app/access/use-permissions'
import { useCurrentUser } from '@/app/session/current-user'
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '@/app/ui/dialog'
import { Skeleton } from '@/app/ui/skeleton'
import { defaultUserValues, valuesFromUser, type UserRecord, type UserRole } from '../user-form'
import { UserForm } from './UserForm'

export type UserDialogProps = {
  /** The `edit` search parameter: "new" or an account's id. */
  edit: string
  orgId: string
  rows: readonly UserRecord[] | undefined
  /** The list could not be read: say so rather than wait for it. */
  failed?: boolean
  onClose: () => void
}

export function UserDialog({ edit, orgId, rows, failed = false, onClose }: UserDialogProps) {
  const { t } = useTranslation()
  const access = useAccess()
  const me = useCurrentUser()
  // What the caller may hand out follows their own base role; platform administrators may hand out anything.
  const caller: UserRole = access.platform ? 'super_admin' : (me?.role ?? 'teller')
  const creating = edit === 'new'
  const original = creating ? undefined : rows?.find((r) => r.id === edit)
  const title = t(creating ? 'access.users.dialog.newTitle' : 'access.users.dialog.editTitle')

  let body
  if (creating) {
    body = (
      <UserForm initial={defaultUserValues(caller, orgId)} caller={caller} orgId={orgId} onDone={onClose} />
    )
  } else if (original) {
    body = (
      <UserForm
        key={original.id}
        initial={valuesFromUser(original)}
        original={original}
        caller={caller}
        orgId={orgId}
        onDone={onClose}
      />
    )
  } else if (rows === undefined && failed) {
    body = <p className="text-sm text-destructive">{t('common.errorTitle')}</p>
  } else if (rows === undefined) {
    body = <Skeleton className="h-64 w-full" />
  } else {
    body = <p className="text-sm text-muted-foreground">{t('access.users.dialog.notFound')}</p>
  }

  return (
    <Dialog open onOpenChange={(open) => (open ? undefined : onClose())}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription className="sr-only">{title}</DialogDescription>
        </DialogHeader>
        {body}
      </DialogContent>
    </Dialog>
  )
}
