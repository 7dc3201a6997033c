import { QueryClient } from '@tanstack/react-query'
import { describe, expect, it } from 'vitest'
import { setToken } from '@/app/api/client'
import { applyLiveEvent } from './live-updates'
import { parseFrames, reconnectDelay, type SseEvent } from './sse'
import { openLiveStream } from './stream'

describe('event frames', () => {
  it('keeps a frame split across chunks until its blank line arrives', () => {
    let buffer = ''
    const seen: SseEvent[] = []
    for (const chunk of [
      'id: 7\nevent: till.closed\nda',
      'ta: {"a":1}\r\n',
      '\r\n: heartbeat\n\nevent: x\n',
    ]) {
      const { events, rest } = parseFrames(buffer + chunk)
      seen.push(...events)
      buffer = rest
    }
    expect(seen).toEqual([{ id: '7', event: 'till.closed', data: '{"a":1}' }])
    expect(buffer).toBe('event: x\n')
  })

  it('joins data lines, defaults the name, drops one space only, and ignores frames without fields', () => {
    const { events } = parseFrames('data:  two spaces\ndata:line2\n\n: only a comment\n\nretry: 5\n\n')
    expect(events).toEqual([{ event: 'message', data: ' two spaces\nline2' }])
  })
})

describe('reconnects', () => {
  it('waits 1, 2, 5, 10, then 30 s for consecutive failures', () => {
    expect([1, 2, 3, 4, 5, 6, 9].map(reconnectDelay)).toEqual([1000, 2000, 5000, 10000, 30000, 30000, 30000])
  })

  function streamBody(text: string) {
    return new ReadableStream<Uint8Array>({
      start(c) {
        c.enqueue(new TextEncoder().encode(text))
        c.close()
      },
    })
  }

  async function drive(answers: (Response | 'network')[], steps: number) {
    const timers: { run: () => void; ms: number }[] = []
    const requests: { url: string; headers: Record<string, string> }[] = []
    const events: SseEvent[] = []
    const states: string[] = []
    const stop = openLiveStream({
      url: '/api/realtime/stream',
      branchId: 'br-1',
      onEvent: (e) => events.push(e),
      onState: (s, d) => states.push(d?.delay ? `${s}:${d.delay}` : s),
      fetchImpl: async (url, init) => {
        requests.push({ url: String(url), headers: init?.headers as Record<string, string> })
        const next = answers.shift()
        if (!next || next === 'network') throw new TypeError('Failed to fetch')
        return next
      },
      setTimer: (run, ms) => timers.push({ run, ms }),
      clearTimer: () => {},
    })
    for (let i = 0; i < steps; i++) {
      await new Promise((r) => setTimeout(r, 5))
      timers.shift()?.run()
    }
    await new Promise((r) => setTimeout(r, 5))
    stop()
    return { requests, events, states }
  }

  it('retries failures with growing delays, resets after a success, and resumes from the last id', async () => {
    setToken('tok')
    const ok = (text: string) => new Response(streamBody(text), { status: 200 })
    const { requests, events, states } = await drive(
      [
        'network',
        new Response('', { status: 502 }),
        ok('id: 41\nevent: till.opened\ndata: {}\n\n'),
        'network',
      ],
      4,
    )
    setToken(null)
    expect(states.filter((s) => s.startsWith('waiting'))).toEqual([
      'waiting:1000',
      'waiting:2000',
      'waiting:1000',
      'waiting:2000',
      'waiting:5000',
    ])
    expect(events.map((e) => e.event)).toEqual(['till.opened'])
    expect(requests[0]!.url).toBe(
      '/api/realtime/stream?branch_id=br-1&topics=floor%2Ctickets%2Cbookings%2Cdelivery%2Ctills%2Ckitchen',
    )
    expect(requests[0]!.headers).toMatchObject({ Accept: 'text/event-stream', Authorization: 'Bearer tok' })
    expect(requests[0]!.headers['Last-Event-ID']).toBeUndefined()
    expect(requests[3]!.headers['Last-Event-ID']).toBe('41')
  })

  it('stops for good on a 403', async () => {
    const { requests, states } = await drive([new Response('{}', { status: 403 })], 3)
    expect(requests).toHaveLength(1)
    expect(states).toEqual(['connecting', 'stopped'])
  })
})

describe('staleness by event', () => {
  it.each([
    ['booking.created', ['/bookings', '/floor']],
    ['ticket.table_changed', ['/floor', '/open-tickets']],
    ['ticket.sent', ['/floor', '/open-tickets']],
    ['till.closed', ['/reports/sales', '/tills']],
    ['branch.plan_changed', ['/branch-plan/b1', '/kitchen']],
    [
      'resync',
      [
        '/bookings',
        '/branch-plan/b1',
        '/branches',
        '/floor',
        '/kitchen',
        '/open-tickets',
        '/orders',
        '/reports/sales',
        '/tills',
      ],
    ],
    ['unknown.thing', []],
  ])('%s marks %j stale', (name, expected) => {
    const client = new QueryClient()
    const paths = [
      '/bookings',
      '/floor',
      '/open-tickets',
      '/tills',
      '/reports/sales',
      '/branch-plan/b1',
      '/kitchen',
      '/branches',
      '/orders',
    ]
    for (const p of paths) client.setQueryData([p], 1)
    applyLiveEvent(client, { event: name, data: '' })
    const stale = client
      .getQueryCache()
      .getAll()
      .filter((q) => q.isStale())
      .map((q) => q.queryKey[0] as string)
    expect(stale.sort()).toEqual([...expected].sort())
  })
})
