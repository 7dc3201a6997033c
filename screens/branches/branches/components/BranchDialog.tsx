import { useTranslation } from 'react-i18next'
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '@/app/ui/dialog'
import { Skeleton } from '@/app/ui/skeleton'
import { defaultBranchValues, valuesFromBranch, type BranchRecord } from '../branch-form'
import { BranchForm } from './BranchForm'

export type BranchDialogProps = {
  /** The `edit` search parameter: "new", "new-warehouse" or a branch's id. */
  edit: string
  orgId: string
  rows: readonly BranchRecord[] | undefined
  onClose: () => void
}

export function BranchDialog({ edit, orgId, rows, onClose }: BranchDialogProps) {
  const { t } = useTranslation()
  const creating = edit === 'new' || edit === 'new-warehouse'
  const original = creating ? undefined : rows?.find((r) => r.id === edit)
  const kind = creating ? (edit === 'new' ? 'branch' : 'warehouse') : (original?.kind ?? 'branch')
  const title = creating
    ? t(kind === 'warehouse' ? 'branches.dialog.newWarehouse' : 'branches.dialog.newBranch')
    : t(kind === 'warehouse' ? 'branches.dialog.editWarehouse' : 'branches.dialog.editBranch')

  let body
  if (creating) {
    body = <BranchForm key={edit} initial={defaultBranchValues(kind)} orgId={orgId} onDone={onClose} />
  } else if (original) {
    body = (
      <BranchForm
        key={edit}
        initial={valuesFromBranch(original)}
        original={original}
        orgId={orgId}
        onDone={onClose}
      />
    )
  } else if (rows === undefined) {
    body = <Skeleton className="h-64 w-full" />
  } else {
    body = <p className="text-sm text-muted-foreground">{t('branches.dialog.notFound')}</p>
  }

  return (
    <Dialog open onOpenChange={(open) => (open ? undefined : onClose())}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-2xl">
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription className="sr-only">{title}</DialogDescription>
        </DialogHeader>
        {body}
      </DialogContent>
    </Dialog>
  )
}
