import { scopeHeaders } from '@/app/api/client'
import { parseFrames, reconnectDelay, type SseEvent } from './sse'

// One live-update stream for a branch: a long GET read through fetch (so it can carry the bearer token
// and scope headers), reconnected after 1, 2, 5, 10 and then every 30 s when it fails or ends, resumed
// from the last event id. A 403 means the branch is not the caller's to follow: the stream stops.

export const STREAM_TOPICS = 'floor,tickets,bookings,delivery,tills,kitchen'

export type StreamOptions = {
  url: string
  branchId: string
  onEvent: (event: SseEvent) => void
  /** Called with the state changes, for tests and diagnostics. */
  onState?: (
    state: 'connecting' | 'open' | 'waiting' | 'stopped',
    detail?: { delay?: number; status?: number },
  ) => void
  fetchImpl?: typeof fetch
  setTimer?: (run: () => void, ms: number) => unknown
  clearTimer?: (timer: unknown) => void
}

export function openLiveStream(options: StreamOptions): () => void {
  const {
    url,
    branchId,
    onEvent,
    onState,
    fetchImpl = (...args) => fetch(...args),
    setTimer = (run, ms) => setTimeout(run, ms),
    clearTimer = (t) => clearTimeout(t as ReturnType<typeof setTimeout>),
  } = options
  let closed = false
  let failures = 0
  let lastEventId: string | undefined
  let timer: unknown = null
  let controller: AbortController | null = null

  function scheduleReconnect() {
    if (closed) return
    failures += 1
    const delay = reconnectDelay(failures)
    onState?.('waiting', { delay })
    timer = setTimer(() => {
      timer = null
      void connect()
    }, delay)
  }

  async function connect() {
    if (closed) return
    onState?.('connecting')
    controller = new AbortController()
    const query = new URLSearchParams({ branch_id: branchId, topics: STREAM_TOPICS })
    const headers: Record<string, string> = { Accept: 'text/event-stream', ...scopeHeaders() }
    if (lastEventId !== undefined) headers['Last-Event-ID'] = lastEventId
    let response: Response
    try {
      response = await fetchImpl(`${url}?${query}`, { headers, signal: controller.signal, cache: 'no-store' })
    } catch {
      if (!closed) scheduleReconnect()
      return
    }
    if (response.status === 403) {
      closed = true
      onState?.('stopped', { status: 403 })
      return
    }
    if (!response.ok || !response.body) {
      scheduleReconnect()
      return
    }
    failures = 0
    onState?.('open')
    const reader = response.body.pipeThrough(new TextDecoderStream()).getReader()
    let buffer = ''
    try {
      for (;;) {
        const { value, done } = await reader.read()
        if (done) break
        buffer += value
        const { events, rest } = parseFrames(buffer)
        buffer = rest
        for (const event of events) {
          if (event.id !== undefined) lastEventId = event.id
          onEvent(event)
        }
      }
    } catch {
      // dropped connection: reconnect below
    }
    if (!closed) scheduleReconnect()
  }

  void connect()
  return () => {
    closed = true
    if (timer !== null) clearTimer(timer)
    controller?.abort()
  }
}
