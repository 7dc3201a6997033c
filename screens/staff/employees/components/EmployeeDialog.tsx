import { useTranslation } from 'react-i18next'
import type { Employee } from '@/app/api/generated/model'
import { RecordDialog } from '@/app/components/record-dialog'
import { EmployeeForm } from './EmployeeForm'

export type EmployeeDialogProps = {
  /** The `edit` search parameter: "new", "user:<account id>" (Make employee) or a person's id. */
  edit: string
  rows: readonly Employee[] | undefined
  onClose: () => void
}

export function EmployeeDialog({ edit, rows, onClose }: EmployeeDialogProps) {
  const { t } = useTranslation()
  const userId = edit.startsWith('user:') ? edit.slice(5) : undefined
  const creating = edit === 'new' || userId !== undefined
  const fromList = creating ? undefined : rows?.find((r) => r.id === edit)
  const title = creating
    ? t(userId ? 'employees.make' : 'employees.add')
    : (fromList?.name ?? t('employees.add'))
  return (
    <RecordDialog
      title={title}
      record={
        creating
          ? undefined
          : { fromList, read: { data: undefined, isPending: rows === undefined, error: null } }
      }
      onClose={onClose}
    >
      {(record) => <EmployeeForm key={edit} original={record} userId={userId} onDone={onClose} />}
    </RecordDialog>
  )
}
