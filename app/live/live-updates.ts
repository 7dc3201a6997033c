import type { QueryClient } from '@tanstack/react-query'
import { useQueryClient } from '@tanstack/react-query'
import { useEffect } from 'react'
import { apiUrl } from '@/app/api/client'
import { keyHasPrefix } from '@/app/query-client'
import { stalePrefixes, type SseEvent } from './sse'
import { openLiveStream } from './stream'

// Live updates while the layout is mounted: each event marks the cached answers it concerns stale, so
// the screens showing them refetch. Screens may also listen to every event themselves.

export type LiveListener = (event: { name: string; data: string }) => void
const listeners = new Set<LiveListener>()

/** Registers a listener for every live event; returns its removal. */
export function addLiveListener(listener: LiveListener): () => void {
  listeners.add(listener)
  return () => listeners.delete(listener)
}

export function applyLiveEvent(client: QueryClient, event: SseEvent) {
  const prefixes = stalePrefixes(event.event)
  if (prefixes === 'all') void client.invalidateQueries()
  else if (prefixes.length > 0)
    void client.invalidateQueries({ predicate: (q) => keyHasPrefix(q.queryKey, prefixes) })
  for (const listener of listeners) listener({ name: event.event, data: event.data })
}

/** One stream per mounted layout and branch in scope; none while all branches are in scope. */
export function useLiveUpdates(branchId: string | null | undefined, enabled = true) {
  const client = useQueryClient()
  useEffect(() => {
    if (!branchId || !enabled) return
    return openLiveStream({
      url: apiUrl('/realtime/stream'),
      branchId,
      onEvent: (event) => applyLiveEvent(client, event),
    })
  }, [branchId, enabled, client])
}
