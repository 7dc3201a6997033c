import { QueryClient } from '@tanstack/react-query'
import { AxiosError } from 'axios'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { isUnanswered, watchService } from './service-watch'

afterEach(() => vi.useRealTimers())

describe('watching the local service', () => {
  it('says once that the service is not answering, keeps asking, and refetches when it is back', async () => {
    vi.useFakeTimers()
    const client = new QueryClient()
    const refetch = vi.spyOn(client, 'refetchQueries').mockResolvedValue()
    let up = true
    const probe = vi.fn(() => (up ? Promise.resolve('answered') : Promise.reject(new TypeError('refused'))))
    const shown: (() => void)[] = []
    const notify = { show: vi.fn((retry: () => void) => void shown.push(retry)), hide: vi.fn() }
    const stop = watchService(client, { probe, upEveryMs: 10_000, downEveryMs: 1_000, notify })

    await vi.advanceTimersByTimeAsync(10_000)
    expect(probe).toHaveBeenCalledTimes(1)
    expect(notify.show).not.toHaveBeenCalled()

    up = false
    await vi.advanceTimersByTimeAsync(10_000)
    expect(notify.show).toHaveBeenCalledTimes(1)
    await vi.advanceTimersByTimeAsync(3_000) // asked again every second, told only once
    expect(probe.mock.calls.length).toBeGreaterThanOrEqual(5)
    expect(notify.show).toHaveBeenCalledTimes(1)
    expect(refetch).not.toHaveBeenCalled()

    up = true
    shown[0]!() // Retry asks at once
    await vi.advanceTimersByTimeAsync(0)
    expect(notify.hide).toHaveBeenCalledTimes(1)
    expect(refetch).toHaveBeenCalledWith({ type: 'active' })
    stop()
  })

  it('asks at once when a request gets no answer at all', async () => {
    vi.useFakeTimers()
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } })
    const probe = vi.fn(() => Promise.reject(new TypeError('refused')))
    const notify = { show: vi.fn(), hide: vi.fn() }
    const stop = watchService(client, { probe, upEveryMs: 60_000, notify })
    await client
      .fetchQuery({
        queryKey: ['branches'],
        queryFn: () => Promise.reject(new AxiosError('Network Error', 'ERR_NETWORK')),
      })
      .catch(() => {})
    await vi.advanceTimersByTimeAsync(0)
    expect(probe).toHaveBeenCalledTimes(1)
    expect(notify.show).toHaveBeenCalledTimes(1)
    stop()
  })

  it('counts only a request without any answer as the service not answering', () => {
    expect(isUnanswered(new AxiosError('Network Error', 'ERR_NETWORK'))).toBe(true)
    expect(isUnanswered(new AxiosError('canceled', 'ERR_CANCELED'))).toBe(false)
    const refused = new AxiosError('Forbidden', 'ERR_BAD_REQUEST', undefined, undefined, {
      status: 403,
      data: {},
      statusText: 'Forbidden',
      headers: {},
      config: {} as never,
    })
    expect(isUnanswered(refused)).toBe(false)
    expect(isUnanswered(new Error('boom'))).toBe(false)
  })
})
