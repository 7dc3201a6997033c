import { describe, expect, it, vi } from 'vitest'
import { createAccessLoader, storageKeyFor, type MyAccessAnswer } from './access-loader'
import { CAPABILITIES } from './catalogue'
import { cleanLimitInput, hasLimits, limitFromWire, limitToWire } from './limits'
import { accessOf, SIGNED_OUT_VIEW, type PermissionView } from './use-permissions'

const answer = (over: Partial<MyAccessAnswer> = {}): MyAccessAnswer => ({
  user_id: 'u1',
  epoch: 1,
  spec_version: 1,
  owner: false,
  platform: false,
  role_kinds: ['teller'],
  capabilities: ['orders.read', 'orders.void'],
  ask_manager: ['refunds.create'],
  limits: { 'orders.void': { max_age_minutes: 30 } },
  ...over,
})

function harness(fetchMyAccess: () => Promise<MyAccessAnswer>, stored: Record<string, string> = {}) {
  let clock = 1_000_000
  const views: PermissionView[] = []
  const store = new Map(Object.entries(stored))
  const fetcher = vi.fn(fetchMyAccess)
  const loader = createAccessLoader({
    fetchMyAccess: fetcher,
    storage: { get: (k) => store.get(k) ?? null, set: (k, v) => void store.set(k, v) },
    publish: (v) => views.push(v),
    now: () => clock,
  })
  return {
    loader,
    fetcher,
    store,
    views,
    last: () => accessOf(views[views.length - 1]!),
    advance: (ms: number) => void (clock += ms),
  }
}

const notFound = () => Promise.reject(Object.assign(new Error('Not found'), { response: { status: 404 } }))
const settle = () => new Promise((r) => setTimeout(r, 0))
// The catalogue fallback fetches the catalogue first (a module of its own in the page).
const settleFallback = async () => {
  await import('./catalogue-view')
  await settle()
}

describe('permission view', () => {
  it('without an authorisation service a teller holds exactly the catalogue defaults of a teller', async () => {
    const h = harness(notFound)
    h.loader.setUser({ id: 'u1', role: 'teller' })
    await settleFallback()
    const expected = CAPABILITIES.filter((c) => c.tier !== 'legacy' && c.defaults.includes('teller')).map(
      (c) => c.key,
    )
    const view = h.views[h.views.length - 1]!
    expect([...view.permissions].sort()).toEqual(expected.sort())
    const access = h.last()
    expect(access.ready).toBe(true)
    expect(access.owner).toBe(false)
    expect(access.can('orders.void')).toBe(true)
    expect(access.can('hr.payroll.run')).toBe(false)
    expect(access.canAsk('refunds.create')).toBe(false) // nothing to ask in the fallback
    expect(access.limitsOf('orders.void')).toBeUndefined()
  })

  it('the fallback makes an org_admin an owner', async () => {
    const h = harness(notFound)
    h.loader.setUser({ id: 'u2', role: 'org_admin' })
    await settleFallback()
    expect(h.last().owner).toBe(true)
    expect(h.last().can('staff.roles.manage')).toBe(true)
  })

  it('a platform administrator holds everything without a request and asks for nothing', () => {
    const h = harness(() => Promise.resolve(answer()))
    h.loader.setUser({ id: 'root', role: 'super_admin' })
    const a = h.last()
    expect(h.fetcher).not.toHaveBeenCalled()
    expect([
      a.platform,
      a.can('anything.at.all'),
      a.canEverywhere('hr.payroll.run'),
      a.canAsk('refunds.create'),
    ]).toEqual([true, true, true, false])
  })

  it('until the first answer nothing is held; then the answer holds and is kept for the next start', async () => {
    let resolve!: (a: MyAccessAnswer) => void
    const h = harness(() => new Promise((r) => (resolve = r)))
    h.loader.setUser({ id: 'u1', role: 'teller' })
    expect(h.last().ready).toBe(false)
    expect(h.last().can('orders.read')).toBe(false)
    expect(h.last().canAny(['orders.read', 'orders.void'])).toBe(false)
    resolve(answer())
    await settle()
    const a = h.last()
    expect([a.ready, a.can('orders.void'), a.canAsk('refunds.create'), a.canAsk('orders.void')]).toEqual([
      true,
      true,
      true,
      false,
    ])
    expect(a.limitsOf('orders.void')).toEqual({ max_age_minutes: 30 })
    expect(JSON.parse(h.store.get(storageKeyFor('u1'))!).capabilities).toEqual(['orders.read', 'orders.void'])
  })

  it('the kept answer stands in while reading, and keeps serving when the read fails', async () => {
    const kept = JSON.stringify(answer({ capabilities: ['menu.items.read'] }))
    const h = harness(() => Promise.reject(new Error('Network Error')), { [storageKeyFor('u1')]: kept })
    h.loader.setUser({ id: 'u1', role: 'teller' })
    expect(h.last().can('menu.items.read')).toBe(true)
    await settle()
    expect(h.views.every((v) => v.status === 'ready')).toBe(true)
  })

  it('a failed read with nothing to stand in reports the error with a retry that reads again', async () => {
    let fail = true
    const h = harness(() => (fail ? Promise.reject(new Error('Network Error')) : Promise.resolve(answer())))
    h.loader.setUser({ id: 'u1', role: 'teller' })
    await settle()
    const failed = h.views[h.views.length - 1]!
    expect(failed.status).toBe('error')
    expect(failed.error).toBe('Network Error')
    fail = false
    failed.retry!()
    await settle()
    expect(h.last().can('orders.void')).toBe(true)
  })

  it('an answer that is not a permissions record counts as a failed read', async () => {
    const h = harness(() => Promise.resolve('<!doctype html>' as unknown as MyAccessAnswer))
    h.loader.setUser({ id: 'u1', role: 'teller' })
    await settle()
    expect(h.views[h.views.length - 1]!.status).toBe('error')
    expect(h.store.has(storageKeyFor('u1'))).toBe(false)
  })

  it('an answer stays fresh for 60 seconds', async () => {
    const h = harness(() => Promise.resolve(answer()))
    h.loader.setUser({ id: 'u1', role: 'teller' })
    await settle()
    await h.loader.refresh()
    expect(h.fetcher).toHaveBeenCalledTimes(1)
    h.advance(60_001)
    await h.loader.refresh()
    expect(h.fetcher).toHaveBeenCalledTimes(2)
  })

  it('everywhere checks the everywhere list, or falls back to holding when the answer has none', () => {
    const base: PermissionView = {
      ...SIGNED_OUT_VIEW,
      permissions: new Set(['hr.payroll.run', 'orders.void']),
    }
    expect(accessOf({ ...base, everywhere: new Set(['orders.void']) }).canEverywhere('hr.payroll.run')).toBe(
      false,
    )
    expect(accessOf({ ...base, everywhere: new Set(['orders.void']) }).canEverywhere('orders.void')).toBe(
      true,
    )
    expect(accessOf({ ...base, everywhere: null }).canEverywhere('hr.payroll.run')).toBe(true)
  })
})

describe('limit inputs', () => {
  it.each([
    ['max_amount', '12.5', 1250],
    ['max_amount', '', null],
    ['max_amount', 'abc', null],
    ['max_amount', '1.2.3', null],
    ['max_amount', '0.005', 1],
    ['max_amount', '1.005', 101],
    ['max_percent', '0.285', 29],
    ['max_percent', '7.5', 750],
    ['max_value', '3', 300],
    ['max_age_minutes', '15', 15],
  ] as const)('%s typed as %j is sent as %j', (name, text, wire) => {
    expect(limitToWire(name, text)).toBe(wire)
  })

  it('keeps only digits and the point, and shows wire values back as typed', () => {
    expect(cleanLimitInput('EGP 1,250.50')).toBe('1250.50')
    expect(limitFromWire('max_amount', 1250)).toBe('12.5')
    expect(limitFromWire('max_amount', 1205)).toBe('12.05')
    expect(limitFromWire('max_percent', 1000)).toBe('10')
    expect(limitFromWire('max_age_minutes', 30)).toBe('30')
    expect(limitFromWire('max_amount', null)).toBe('')
  })

  it('the editor reads Limited when any limit is set or own is on', () => {
    expect(hasLimits({ own: true })).toBe(true)
    expect(hasLimits({ max_amount: 0 })).toBe(true)
    expect(hasLimits({ max_amount: null, own: false })).toBe(false)
    expect(hasLimits(null)).toBe(false)
  })
})
