import { useCallback, useState } from 'react'

/**
 * The rows of a grid whose change is on its way. Each row stays disabled until its answer; a refusal is shown by
 * the mutation cache's one error notification and the row is given back as it was.
 */
export function useRowSends() {
  const [sending, setSending] = useState<ReadonlySet<string>>(new Set())
  const send = useCallback(async (key: string, write: () => Promise<unknown>) => {
    setSending((s) => new Set(s).add(key))
    try {
      await write()
    } catch {
      // Shown once by the mutation cache.
    } finally {
      setSending((s) => {
        const next = new Set(s)
        next.delete(key)
        return next
      })
    }
  }, [])
  return { sending, send }
}
