// The desktop program's channel. In the desktop window the host answers requests the page posts to
// itself (a relay of the host's, in the top frame only, passes them on) and posts back its answers
// and its own events. In a browser nothing answers, and `isDesktop()` is false.

type HostEnvelope = { tavroHost: 'reply'; id: number; reply: string } | { tavroHost: 'event'; event: string }

export type HostAnswer = { ok: boolean; error?: string; [key: string]: unknown }
export type HostEvent = { type: string; [key: string]: unknown }

let nextId = 1
const waiting = new Map<number, (answer: HostAnswer) => void>()
const listeners = new Set<(event: HostEvent) => void>()
let listening = false

/** True inside the desktop program (its pages are served on the tavro: scheme). */
export function isDesktop(loc: Pick<Location, 'protocol'> = window.location): boolean {
  return loc.protocol === 'tavro:'
}

function parse(text: string): unknown {
  try {
    return JSON.parse(text)
  } catch {
    return null
  }
}

function listen() {
  if (listening) return
  listening = true
  window.addEventListener('message', (e: MessageEvent) => {
    // Only what was posted in this window: a frame inside the page cannot answer for the host.
    if (e.source !== window) return
    const d = e.data as HostEnvelope | null
    if (!d || typeof d !== 'object') return
    if (d.tavroHost === 'reply' && typeof d.id === 'number' && typeof d.reply === 'string') {
      const done = waiting.get(d.id)
      if (!done) return
      waiting.delete(d.id)
      const answer = parse(d.reply)
      done(
        answer && typeof answer === 'object'
          ? (answer as HostAnswer)
          : { ok: false, error: 'unreadable answer' },
      )
    } else if (d.tavroHost === 'event' && typeof d.event === 'string') {
      const event = parse(d.event)
      if (event && typeof event === 'object' && typeof (event as HostEvent).type === 'string')
        for (const l of listeners) l(event as HostEvent)
    }
  })
}

/** Sends a request to the host; answers `{ ok: false }` when nothing answers within the time. */
export function hostRequest(
  message: { cmd: string; [key: string]: unknown },
  timeoutMs = 10_000,
): Promise<HostAnswer> {
  listen()
  const id = nextId++
  return new Promise((resolve) => {
    const timer = setTimeout(() => {
      waiting.delete(id)
      resolve({ ok: false, error: 'the desktop program did not answer' })
    }, timeoutMs)
    waiting.set(id, (answer) => {
      clearTimeout(timer)
      resolve(answer)
    })
    window.postMessage({ tavroHost: 'request', id, message: JSON.stringify(message) }, '/')
  })
}

/** Calls `listener` for every event the host posts; answers the function that stops it. */
export function onHostEvent(listener: (event: HostEvent) => void): () => void {
  listen()
  listeners.add(listener)
  return () => listeners.delete(listener)
}
