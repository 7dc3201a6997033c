import axios from 'axios'
import type { ReactNode } from 'react'
import { useTranslation } from 'react-i18next'
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '@/app/ui/dialog'
import { Skeleton } from '@/app/ui/skeleton'
import { cn } from '@/app/ui/cn'

const isNotFound = (error: unknown) => axios.isAxiosError(error) && error.response?.status === 404

/** The read of one record by id, as a generated query hook answers it. */
export type RecordRead<R> = { data: R | undefined; isPending: boolean; error: unknown }

export type RecordDialogProps<R> = {
  title: ReactNode
  /**
   * The record being edited: found in the rows already shown, else read by id (so `?edit=<id>` opens a
   * record that is on another page). Absent when creating.
   */
  record?: { fromList: R | undefined; read: RecordRead<R> }
  /** The form: given the record when editing. */
  children: (record: R | undefined) => ReactNode
  onClose: () => void
  className?: string
}

/** The dialog of a list-and-dialog screen: creating, or editing a record loaded by its id. */
export function RecordDialog<R>({ title, record, children, onClose, className }: RecordDialogProps<R>) {
  const { t } = useTranslation()
  let body: ReactNode
  if (!record) body = children(undefined)
  else {
    const found = record.fromList ?? record.read.data
    if (found) body = children(found)
    else if (record.read.isPending && !record.read.error) body = <Skeleton className="h-64 w-full" />
    else if (record.read.error && !isNotFound(record.read.error))
      body = <p className="text-sm text-destructive">{t('common.errorTitle')}</p>
    else body = <p className="text-sm text-muted-foreground">{t('common.recordNotFound')}</p>
  }
  return (
    <Dialog open onOpenChange={(open) => (open ? undefined : onClose())}>
      <DialogContent className={cn('max-h-[90vh] overflow-y-auto sm:max-w-2xl', className)}>
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription className="sr-only">{title}</DialogDescription>
        </DialogHeader>
        {body}
      </DialogContent>
    </Dialog>
  )
}
