import * as AlertDialog from '@radix-ui/react-alert-dialog'
import { TriangleAlertIcon } from 'lucide-react'
import { createContext, useCallback, useContext, useRef, useState, type ReactNode } from 'react'
import { useTranslation } from 'react-i18next'
import { buttonVariants } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'
import { currentOpener, returnFocus } from '@/app/ui/focus-return'

export type ConfirmOptions = {
  title: ReactNode
  description?: ReactNode
  confirmLabel?: ReactNode
  cancelLabel?: ReactNode
  /** Red confirm button and a warning icon. */
  destructive?: boolean
}

type Confirm = (options: ConfirmOptions) => Promise<boolean>

const ConfirmContext = createContext<Confirm | null>(null)

/** Asks the user; answers true when confirmed, false when cancelled or closed any other way. */
export function useConfirm(): Confirm {
  const confirm = useContext(ConfirmContext)
  if (!confirm) throw new Error('useConfirm needs a ConfirmProvider above it')
  return confirm
}

export function ConfirmProvider({ children }: { children: ReactNode }) {
  const { t } = useTranslation()
  const [options, setOptions] = useState<ConfirmOptions | null>(null)
  const resolver = useRef<((answer: boolean) => void) | null>(null)
  const opener = useRef<HTMLElement | null>(null)

  const settle = useCallback((answer: boolean) => {
    resolver.current?.(answer)
    resolver.current = null
    setOptions(null)
  }, [])

  const confirm = useCallback<Confirm>((next) => {
    // A second question while one is open answers the first with false.
    resolver.current?.(false)
    opener.current = currentOpener()
    setOptions(next)
    return new Promise<boolean>((resolve) => {
      resolver.current = resolve
    })
  }, [])

  return (
    <ConfirmContext.Provider value={confirm}>
      {children}
      <AlertDialog.Root open={options !== null} onOpenChange={(open) => !open && settle(false)}>
        <AlertDialog.Portal>
          <AlertDialog.Overlay className="fixed inset-0 z-50 bg-black/50" />
          <AlertDialog.Content
            onCloseAutoFocus={(event) => {
              event.preventDefault()
              returnFocus(opener.current)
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
    </ConfirmContext.Provider>
  )
}
