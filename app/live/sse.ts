// Server-sent event frames, read from a streamed response body. EventSource cannot send the bearer
// token, so the stream is read through fetch and parsed here.

export type SseEvent = { event: string; data: string; id?: string }

/** Splits a growing text buffer into complete frames; returns the events and the unfinished rest. */
export function parseFrames(buffer: string): { events: SseEvent[]; rest: string } {
  const text = buffer.replace(/\r\n?/g, '\n')
  const frames = text.split('\n\n')
  const rest = frames.pop() ?? ''
  const events: SseEvent[] = []
  for (const frame of frames) {
    const event = parseFrame(frame)
    if (event) events.push(event)
  }
  return { events, rest }
}

/** One frame: "event", "data" and "id" fields; comments and empty lines ignored; null when no field. */
export function parseFrame(frame: string): SseEvent | null {
  let name: string | undefined
  let id: string | undefined
  const data: string[] = []
  let fields = 0
  for (const line of frame.split('\n')) {
    if (line === '' || line.startsWith(':')) continue
    const colon = line.indexOf(':')
    const field = colon === -1 ? line : line.slice(0, colon)
    let value = colon === -1 ? '' : line.slice(colon + 1)
    if (value.startsWith(' ')) value = value.slice(1)
    if (field === 'event') {
      name = value
      fields++
    } else if (field === 'data') {
      data.push(value)
      fields++
    } else if (field === 'id') {
      id = value
      fields++
    }
  }
  if (fields === 0) return null
  return { event: name || 'message', data: data.join('\n'), ...(id !== undefined ? { id } : {}) }
}

export const RECONNECT_DELAYS_MS = [1000, 2000, 5000, 10_000, 30_000] as const

/** The wait before the n-th consecutive reconnect (1-based), capped at the last delay. */
export function reconnectDelay(failures: number): number {
  const index = Math.min(Math.max(failures, 1), RECONNECT_DELAYS_MS.length) - 1
  return RECONNECT_DELAYS_MS[index]!
}

/** The cached-answer path prefixes an event makes stale; `'all'` for a resync. */
export function stalePrefixes(event: string): readonly string[] | 'all' {
  if (event === 'resync') return 'all'
  if (event.startsWith('booking.')) return ['/bookings', '/floor']
  if (event.startsWith('floor.') || event.startsWith('table.') || event.startsWith('transfer.'))
    return ['/floor']
  if (event === 'ticket.table_changed') return ['/floor', '/open-tickets']
  if (event.startsWith('ticket.')) return ['/open-tickets', '/floor']
  if (event.startsWith('delivery.')) return ['/delivery-orders']
  if (event.startsWith('kitchen.')) return ['/kitchen']
  if (event.startsWith('till.')) return ['/tills', '/reports']
  if (event === 'payment_methods.availability_changed') return ['/payment-methods']
  if (event === 'branch.settings_changed') return ['/branches']
  // The business's own settings: its zone and the default day start of "All branches" and of new branches.
  if (event === 'org.settings_changed') return ['/orgs', '/branches']
  // Account writes publish access.changed too: a new, switched-off or re-roled account changes the staff list.
  if (event === 'access.changed') return ['/authz', '/users']
  if (event === 'branch.plan_changed') return ['/branch-plan', '/kitchen']
  // Rules, shifts, the pattern and people: every staff screen reads them.
  if (event.startsWith('staff.')) return ['/staff']
  // The catalogue's writes change stock, counts, orders, reports and every recipe cost built on an ingredient.
  if (event === 'inventory.catalog_changed')
    return ['/inventory', '/stocktakes', '/purchasing', '/reports', '/costing']
  // A movement on the ledger: stock, counts' book figures, reorder suggestions and the stock reports.
  if (event === 'inventory.stock_changed') return ['/inventory', '/stocktakes', '/purchasing', '/reports']
  return []
}
