import { QueryClient } from '@tanstack/react-query'
import { AxiosError } from 'axios'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { getErrorMessage } from '@/app/api/errors'
import { initI18n } from '@/app/i18n'
import { createQueryClient, invalidatePath, retryDelay, shouldRetry } from './query-client'

function httpError(status: number, data: unknown = {}) {
  return new AxiosError(
    'failed',
    'ERR_BAD_RESPONSE',
    undefined,
    {},
    {
      status,
      data,
      statusText: '',
      headers: {},
      config: {} as never,
    },
  )
}

afterEach(() => vi.useRealTimers())

describe('retry policy', () => {
  it.each([
    // status, failures so far → retried?, delay
    [401, 0, false, null],
    [403, 0, false, null],
    [404, 0, false, null],
    [422, 0, false, null],
    [429, 0, true, 2000],
    [429, 1, true, 4000],
    [429, 2, true, 8000],
    [429, 3, false, null],
    [500, 0, true, 1000],
    [500, 1, false, null],
  ])('status %i after %i failures: retried %s', (status, count, retried, delay) => {
    const error = httpError(status)
    expect(shouldRetry(count, error)).toBe(retried)
    if (delay !== null) expect(retryDelay(count, error)).toBe(delay)
  })

  it('retries a network failure once and never a cancellation', () => {
    expect(shouldRetry(0, new AxiosError('Network Error', 'ERR_NETWORK'))).toBe(true)
    expect(shouldRetry(1, new Error('boom'))).toBe(false)
    expect(retryDelay(5, new Error('x'))).toBe(30_000)
  })

  it('tries a rate-limited read after 2, 4 and 8 s; the fourth 429 is final with its message', async () => {
    initI18n('en')
    vi.useFakeTimers()
    const client = createQueryClient()
    const calls: number[] = []
    const start = Date.now()
    const queryFn = vi.fn(async () => {
      calls.push(Date.now() - start)
      throw httpError(429)
    })
    const result = client.fetchQuery({ queryKey: ['/orders'], queryFn }).catch((e: unknown) => e)
    await vi.advanceTimersByTimeAsync(20_000)
    const error = await result
    expect(calls).toEqual([0, 2000, 6000, 14000])
    expect(getErrorMessage(error)).toBe('Too many requests just now. Try again in a moment.')
  })

  it('does not retry a 404', async () => {
    const client = createQueryClient()
    const queryFn = vi.fn(async () => {
      throw httpError(404)
    })
    await client.fetchQuery({ queryKey: ['/x'], queryFn }).catch(() => {})
    expect(queryFn).toHaveBeenCalledTimes(1)
  })
})

describe('invalidatePath', () => {
  it('marks stale every answer whose path starts with one of the prefixes', async () => {
    const client = new QueryClient()
    for (const key of [['/inventory/stock', { page: 1 }], ['/inventory'], ['/purchasing/orders'], ['/staff']])
      client.setQueryData(key, 1)
    await invalidatePath(client, '/inventory', '/purchasing')
    const stale = client
      .getQueryCache()
      .getAll()
      .filter((q) => q.isStale())
      .map((q) => q.queryKey[0])
    expect(stale.sort()).toEqual(['/inventory', '/inventory/stock', '/purchasing/orders'])
  })
})

vi.mock('sonner', () => {
  const toast = Object.assign(vi.fn(), { success: vi.fn(), error: vi.fn(), info: vi.fn(), warning: vi.fn() })
  return { toast }
})

describe('mutation follow-up from meta', () => {
  async function run(meta: Record<string, unknown>, fn: () => Promise<unknown>) {
    initI18n('en')
    const client = createQueryClient()
    client.setQueryData(['/branches', { org_id: 'o' }], [])
    client.setQueryData(['/users'], [])
    await client
      .getMutationCache()
      .build(client, { mutationFn: fn, meta })
      .execute(undefined)
      .catch(() => {})
    const stale = client
      .getQueryCache()
      .getAll()
      .filter((q) => q.isStale())
      .map((q) => q.queryKey[0])
    return stale
  }

  afterEach(() => vi.clearAllMocks())

  it('refreshes the declared prefixes and shows the success text', async () => {
    const { toast } = await import('sonner')
    const stale = await run({ invalidates: ['/branches'], successKey: 'common.save' }, async () => 1)
    expect(stale).toEqual(['/branches'])
    expect(toast.success).toHaveBeenCalledWith('Save')
  })

  it('shows one error toast in the caller’s context and refreshes nothing', async () => {
    const { toast } = await import('sonner')
    const body = { code: 'NAME_TAKEN', vars: { field: 'name' } }
    const stale = await run({ invalidates: ['/branches'], fieldLabel: 'Branch name' }, async () => {
      throw httpError(409, body)
    })
    expect(stale).toEqual([])
    expect(toast.error).toHaveBeenCalledTimes(1)
    expect(toast.error).toHaveBeenCalledWith(
      getErrorMessage(httpError(409, body), { fieldLabel: 'Branch name' }),
      undefined,
    )
  })

  it('a stale refusal refreshes the screen’s data instead of failing', async () => {
    const { toast } = await import('sonner')
    const stale = await run({ invalidates: ['/users'] }, async () => {
      throw httpError(409, { code: 'RECORD_CHANGED' })
    })
    expect(stale).toEqual(['/users'])
    expect(toast.error).not.toHaveBeenCalled()
    expect(toast.info).toHaveBeenCalledTimes(1)
  })

  it('a refusal only the provider can lift stays 12 s', async () => {
    const { toast } = await import('sonner')
    await run({}, async () => {
      throw httpError(409, { code: 'ORG_CURRENCY_LOCKED' })
    })
    expect(toast.error).toHaveBeenCalledWith(
      expect.any(String),
      expect.objectContaining({ duration: 12_000 }),
    )
  })
})

describe('switching organisation', () => {
  it('resets the cache: shown reads are fetched again, nothing of the old organisation stays', async () => {
    const { queryClient } = await import('./query-client')
    const { preferences } = await import('@/app/preferences/app-preferences')
    preferences.setSelectedOrg('org-a')
    const queryFn = vi.fn(async () => 'fresh')
    const observer = new (await import('@tanstack/react-query')).QueryObserver(queryClient, {
      queryKey: ['/menu/items'],
      queryFn,
    })
    const unsubscribe = observer.subscribe(() => {})
    await vi.waitFor(() => expect(queryFn).toHaveBeenCalledTimes(1))
    preferences.setSelectedOrg('org-b')
    await vi.waitFor(() => expect(queryFn).toHaveBeenCalledTimes(2))
    expect(queryClient.getQueryCache().find({ queryKey: ['/menu/items'] })).toBeDefined()
    unsubscribe()
  })
})
