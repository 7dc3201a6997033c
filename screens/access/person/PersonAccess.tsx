import { LockIcon } from 'lucide-react'
import { useCallback, useRef, useState } from 'react'
import { useTranslation } from 'react-i18next'
import { useAccess } from '@/app/access/use-permissions'
import { ErrorState } from '@/app/components/error-state'
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '@/app/ui/dialog'
import { Skeleton } from '@/app/ui/skeleton'
import { useRoles } from '../roles/queries'
import { useActiveOrgId, usePlaces } from '@/app/scope/scope-data'
import { PersonGrid } from './components/PersonGrid'
import { PersonRoles } from './components/PersonRoles'
import { WhereFields } from './components/WhereFields'
import { usePersonAccess } from './queries'
import { usePersonName } from './use-person-name'

export type PersonAccessProps = { userId: string; onClose: () => void }

/** One person's access: their roles, and single rights allowed or denied on top, everywhere or at one branch. */
export function PersonAccess({ userId, onClose }: PersonAccessProps) {
  const { t } = useTranslation()
  const access = useAccess()
  const orgId = useActiveOrgId()
  const name = usePersonName(userId)
  const [branchId, setBranchId] = useState<string | null>(null)
  const [reason, setReason] = useState('')
  const reasonRef = useRef(reason)
  const getReason = useCallback(() => reasonRef.current, [])
  function handleReasonChange(next: string) {
    reasonRef.current = next
    setReason(next)
  }
  const { person, isPending, error, refetch } = usePersonAccess(userId, branchId)
  const { roles } = useRoles(orgId)
  const branches = (usePlaces(orgId).data ?? []).map((b) => ({ id: b.id, name: b.name }))
  const readOnly = !person?.can_edit || !access.can('staff.permissions.edit')
  const title = name ? t('access.person.title', { name }) : t('access.person.titleUnnamed')

  let body
  if (isPending && !person) body = <Skeleton className="h-96 w-full" />
  else if (error && !person) body = <ErrorState onRetry={() => void refetch()} />
  else if (person)
    body = (
      <div className="flex flex-col gap-6">
        {person.can_edit ? null : (
          <p
            role="note"
            className="flex items-center gap-2 rounded-md border border-border bg-muted px-3 py-2 text-sm"
          >
            <LockIcon className="size-4 shrink-0" aria-hidden />
            {person.locked_reason ?? t('access.person.locked')}
          </p>
        )}
        <PersonRoles
          userId={userId}
          assignments={person.assignments}
          roles={roles}
          branches={branches}
          readOnly={readOnly}
        />
        <WhereFields
          branches={branches}
          branchId={branchId}
          onBranchChange={setBranchId}
          reason={reason}
          onReasonChange={handleReasonChange}
          disabled={readOnly}
        />
        <PersonGrid
          userId={userId}
          records={person.capabilities}
          branchId={branchId}
          getReason={getReason}
          readOnly={readOnly}
        />
      </div>
    )

  return (
    <Dialog open onOpenChange={(open) => (open ? undefined : onClose())}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-4xl">
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription>{t('access.person.subtitle')}</DialogDescription>
        </DialogHeader>
        {body}
      </DialogContent>
    </Dialog>
  )
}
