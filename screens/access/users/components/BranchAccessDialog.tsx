import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import { getErrorMessage } from '@/app/api/errors'
import { ErrorState } from '@/app/components/error-state'
import { useLocalName } from '@/app/i18n/bilingual-name'
import { Button } from '@/app/ui/button'
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from '@/app/ui/dialog'
import { Skeleton } from '@/app/ui/skeleton'
import { usePlaces } from '@/app/scope/scope-data'
import { nameIn, type UserRecord } from '../user-form'
import { useBranchAccessMutations, useUserBranchAccess } from '../queries'
import { Switch } from '@/app/ui/switch'

export type BranchAccessDialogProps = { user: UserRecord; orgId: string; onClose: () => void }

export function BranchAccessDialog({ user, orgId, onClose }: BranchAccessDialogProps) {
  const { t } = useTranslation()
  const branches = usePlaces(orgId)
  const held = useUserBranchAccess(user.id)
  const { add, remove } = useBranchAccessMutations()
  const localName = useLocalName()
  // While one switch is being sent, every switch waits: each answer changes what the others show.
  // Warehouses are listed beside the branches: stock staff work there.
  const [pending, setPending] = useState(false)
  const places = branches.data
  const access = held.data ? new Map(held.data.map((b) => [b.branch_id, b])) : undefined

  async function handleToggle(branchId: string, next: boolean) {
    setPending(true)
    try {
      if (next) await add.mutateAsync({ id: user.id, data: { branch_id: branchId } })
      else await remove.mutateAsync({ id: user.id, branchId })
    } catch {
      // Shown once by the mutation cache.
    } finally {
      setPending(false)
    }
  }

  let body
  const error = branches.error ?? held.error
  if (error) {
    body = (
      <ErrorState
        message={getErrorMessage(error)}
        onRetry={() => void Promise.all([branches.refetch(), held.refetch()])}
      />
    )
  } else if (!places || !access) {
    body = [0, 1, 2].map((i) => <Skeleton key={i} className="h-14 w-full" />)
  } else if (places.length === 0) {
    body = <p className="text-sm text-muted-foreground">{t('access.users.branchAccess.empty')}</p>
  } else {
    body = places.map((branch) => {
      // The home branch is where the person works; it is changed from the account, not switched off here.
      const home = access.get(branch.id)?.home === true
      return (
        <div
          key={branch.id}
          className="flex items-center justify-between gap-4 rounded-md border border-border p-3"
        >
          <div className="min-w-0">
            <div dir="auto" id={`branch-${branch.id}`} className="truncate text-start font-medium">
              {localName(branch)}
            </div>
            {branch.address ? (
              <div dir="auto" className="truncate text-start text-xs text-muted-foreground">
                {branch.address}
              </div>
            ) : null}
            {home ? (
              <div className="text-xs text-muted-foreground">{t('access.users.branchAccess.home')}</div>
            ) : null}
          </div>
          <Switch
            aria-labelledby={`branch-${branch.id}`}
            checked={access.has(branch.id)}
            disabled={pending || home}
            onCheckedChange={(next) => void handleToggle(branch.id, next)}
          />
        </div>
      )
    })
  }

  return (
    <Dialog open onOpenChange={(open) => (open ? undefined : onClose())}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-md">
        <DialogHeader>
          <DialogTitle>{t('access.users.branchAccess.title')}</DialogTitle>
          <DialogDescription>
            {t('access.users.branchAccess.description', { name: nameIn(user.name) })}
          </DialogDescription>
        </DialogHeader>
        <div className="flex flex-col gap-2">{body}</div>
        <DialogFooter>
          <Button onClick={onClose}>{t('access.users.branchAccess.done')}</Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
