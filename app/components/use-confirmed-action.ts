import type { ReactNode } from 'react'
import { useConfirm, type ConfirmOptions } from './confirm-dialog'

/**
 * Asks, then runs the write. The write is a mutation whose `meta` refreshes the lists and shows the
 * success text or the one failure message, so the caller only says what to ask and what to send.
 * Answers whether the write went through.
 */
export function useConfirmedAction<T>(
  ask: (item: T) => ConfirmOptions & { title: ReactNode },
  run: (item: T) => Promise<unknown>,
) {
  const confirm = useConfirm()
  return async (item: T): Promise<boolean> => {
    if (!(await confirm(ask(item)))) return false
    try {
      await run(item)
      return true
    } catch {
      // Shown once by the mutation cache.
      return false
    }
  }
}
