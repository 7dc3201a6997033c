import { describe, expect, it, vi } from 'vitest'
import { ExportTooLargeError, fetchAllForExport, type ExportPageRequest } from './fetch-all'

/** A fake paged list of `size` rows that reports its total (or not) and records every request. */
function server(
  size: number,
  { reportTotal = true, claimedTotal }: { reportTotal?: boolean; claimedTotal?: number } = {},
) {
  const requests: ExportPageRequest[] = []
  const fetchPage = vi.fn(async (req: ExportPageRequest) => {
    requests.push(req)
    const rows = Array.from(
      { length: Math.max(0, Math.min(req.limit, size - req.offset)) },
      (_, i) => req.offset + i,
    )
    return reportTotal ? { rows, total: claimedTotal ?? size } : { rows }
  })
  return { fetchPage, requests }
}

describe('fetching everything for export', () => {
  it('refuses a server total of 50,001 before collecting anything further', async () => {
    const { fetchPage } = server(50_001)
    const error = await fetchAllForExport(fetchPage).catch((e: unknown) => e)
    expect(error).toBeInstanceOf(ExportTooLargeError)
    expect(error).toMatchObject({ rows: 50_001, max: 50_000 })
    expect(fetchPage).toHaveBeenCalledTimes(1)
  })

  it('collects all 50,000 rows in pages of 500, each request marked as an export', async () => {
    const { fetchPage, requests } = server(50_000)
    const rows = await fetchAllForExport(fetchPage)
    expect(rows).toHaveLength(50_000)
    expect(rows[49_999]).toBe(49_999)
    expect(requests).toHaveLength(100)
    expect(requests.every((r) => r.limit === 500 && r.headers['X-Tavro-Export'] === '1')).toBe(true)
    expect(requests.slice(0, 3).map((r) => r.offset)).toEqual([0, 500, 1000])
  })

  it('moves on by the rows actually received when the server sends short pages', async () => {
    const offsets: number[] = []
    const rows = await fetchAllForExport(async ({ offset }) => {
      offsets.push(offset)
      return { rows: Array.from({ length: Math.min(200, 450 - offset) }, (_, i) => offset + i), total: 450 }
    })
    expect(offsets).toEqual([0, 200, 400])
    expect(rows).toEqual(Array.from({ length: 450 }, (_, i) => i))
  })

  it('without a reported total, reads until an empty page', async () => {
    const { fetchPage } = server(1_200, { reportTotal: false })
    expect(await fetchAllForExport(fetchPage)).toHaveLength(1_200)
    expect(fetchPage).toHaveBeenCalledTimes(4)
  })

  it('stops with the size error once more than 50,000 rows arrive without a total to warn of it', async () => {
    const { fetchPage } = server(60_000, { reportTotal: false })
    const error = await fetchAllForExport(fetchPage).catch((e: unknown) => e)
    expect(error).toMatchObject({ name: 'ExportTooLargeError', rows: 50_500 })
  })

  it('passes a request failure on untouched', async () => {
    const failure = new Error('503')
    await expect(fetchAllForExport(() => Promise.reject(failure))).rejects.toBe(failure)
  })

  it('answers an empty list with no rows', async () => {
    expect(await fetchAllForExport(async () => ({ rows: [], total: 0 }))).toEqual([])
  })
})
