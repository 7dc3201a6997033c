import {
  createContext,
  lazy,
  Suspense,
  useCallback,
  useContext,
  useRef,
  useState,
  type ReactNode,
} from 'react'
import { currentOpener, returnFocus } from '@/app/ui/focus-return'

// The dialog itself (Radix's alert dialog and its focus and scroll handling) is fetched the first time a question is
// asked: the sign-in page and most screens never ask one.
const ConfirmDialogView = lazy(() => import('./confirm-dialog-view'))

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
  const [asked, setAsked] = useState(false)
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
    setAsked(true)
    setOptions(next)
    return new Promise<boolean>((resolve) => {
      resolver.current = resolve
    })
  }, [])

  return (
    <ConfirmContext.Provider value={confirm}>
      {children}
      {asked && (
        <Suspense fallback={null}>
          <ConfirmDialogView options={options} settle={settle} onClosed={() => returnFocus(opener.current)} />
        </Suspense>
      )}
    </ConfirmContext.Provider>
  )
}
