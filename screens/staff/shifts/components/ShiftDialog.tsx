import { useTranslation } from 'react-i18next'
import type { WorkShift } from '@/app/api/generated/model'
import { RecordDialog } from '@/app/components/record-dialog'
import { ShiftForm } from './ShiftForm'

export type ShiftDialogProps = {
  /** The `edit` search parameter: "new" or a shift's id. */
  edit: string
  shifts: readonly WorkShift[] | undefined
  onClose: () => void
}

export function ShiftDialog({ edit, shifts, onClose }: ShiftDialogProps) {
  const { t } = useTranslation()
  const creating = edit === 'new'
  const fromList = creating ? undefined : shifts?.find((s) => s.id === edit)
  return (
    <RecordDialog
      title={creating ? t('staff.shifts.new') : t('staff.shifts.edit')}
      record={
        creating
          ? undefined
          : { fromList, read: { data: undefined, isPending: shifts === undefined, error: null } }
      }
      onClose={onClose}
      className="max-w-2xl"
    >
      {(record) => <ShiftForm key={edit} original={record} onDone={onClose} />}
    </RecordDialog>
  )
}
