import * as AlertDialog from '@radix-ui/react-alert-dialog'
import { TriangleAlertIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { buttonVariants } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'
import type { ConfirmOptions } from './confirm-dialog'

/** The confirmation dialog of ConfirmProvider: open while `options` is set. */
export default function ConfirmDialogView({
  options,
  settle,
  onClosed,
}: {
  options: ConfirmOptions | null
  settle: (answer: boolean) => void
  /** Focus goes back to what asked the question, not to the page. */
  onClosed: () => void
}) {
  const { t } = useTranslation()
  return (
    <AlertDialog.Root open={options !== null} onOpenChange={(open) => !open && settle(false)}>
      <AlertDialog.Portal>
        <AlertDialog.Overlay className="fixed inset-0 z-50 bg-black/50" />
        <AlertDialog.Content
          onCloseAutoFocus={(event) => {
            event.preventDefault()
            onClosed()
          }}
          className="fixed start-1/2 top-1/2 z-50 grid w-[calc(100%-2rem)] max-w-md -translate-y-1/2 gap-4 rounded-lg border border-border bg-background p-6 shadow-lg ltr:-translate-x-1/2 rtl:translate-x-1/2"
        >
          <div className="flex gap-3">
            {options?.destructive && (
              <div className="flex size-10 shrink-0 items-center justify-center rounded-full bg-destructive/10 text-destructive">
                <TriangleAlertIcon className="size-5" aria-hidden />
              </div>
            )}
            <div className="flex flex-col gap-2 text-start">
              <AlertDialog.Title className="text-lg font-semibold">{options?.title}</AlertDialog.Title>
              {options?.description ? (
                <AlertDialog.Description className="text-sm text-muted-foreground">
                  {options.description}
                </AlertDialog.Description>
              ) : (
                <AlertDialog.Description className="sr-only">{options?.title}</AlertDialog.Description>
              )}
            </div>
          </div>
          <div className="flex flex-col-reverse gap-2 sm:flex-row sm:justify-end">
            <AlertDialog.Cancel
              className={buttonVariants({ variant: 'outline' })}
              onClick={() => settle(false)}
            >
              {options?.cancelLabel ?? t('common.cancel', 'Cancel')}
            </AlertDialog.Cancel>
            <AlertDialog.Action
              className={cn(buttonVariants({ variant: options?.destructive ? 'destructive' : 'default' }))}
              onClick={() => settle(true)}
            >
              {options?.confirmLabel ?? t('common.confirm', 'Confirm')}
            </AlertDialog.Action>
          </div>
        </AlertDialog.Content>
      </AlertDialog.Portal>
    </AlertDialog.Root>
  )
}
