import { useTranslation } from 'react-i18next'
import { hasAny, usePermissions } from '@/app/access/use-permissions'
import { useGetBranch } from '@/app/api/generated/branches/branches'
import { useGetOrg } from '@/app/api/generated/orgs/orgs'
import { RecordDialog } from '@/app/components/record-dialog'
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
  const fromList = creating ? undefined : rows?.find((r) => r.id === edit)
  const read = useGetBranch(edit, { query: { enabled: !creating && rows !== undefined && !fromList } })
  const original = fromList ?? read.data
  // A new branch's day starts at the business's default (the service applies it too when none is sent).
  const mayReadOrg = hasAny(usePermissions(), ['org.settings.read'])
  const org = useGetOrg(orgId, { query: { enabled: creating && mayReadOrg } })
  const kind = creating ? (edit === 'new' ? 'branch' : 'warehouse') : (original?.kind ?? 'branch')
  const title = creating
    ? t(kind === 'warehouse' ? 'branches.dialog.newWarehouse' : 'branches.dialog.newBranch')
    : t(kind === 'warehouse' ? 'branches.dialog.editWarehouse' : 'branches.dialog.editBranch')

  return (
    <RecordDialog
      title={title}
      record={
        creating
          ? undefined
          : { fromList, read: { ...read, isPending: rows === undefined || read.isPending } }
      }
      onClose={onClose}
    >
      {(record) =>
        creating && mayReadOrg && org.isPending ? null : (
          <BranchForm
            key={edit}
            initial={record ? valuesFromBranch(record) : defaultBranchValues(kind, org.data?.day_starts_at)}
            original={record}
            orgId={orgId}
            onDone={onClose}
          />
        )
      }
    </RecordDialog>
  )
}
