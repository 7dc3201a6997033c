// The waste log's reads and its one write over the generated client. Recording waste changes stock, so it
// refreshes everything the inventory screens read.
import {
  getListBranchStockQueryOptions,
  getListWasteQueryOptions,
  getWasteReportQueryOptions,
  listWaste,
  useRecordWaste,
} from '@/app/api/generated/inventory/inventory'
import type { ExportPageFn } from '@/app/export'
import type { WasteEntry } from '@/app/api/generated/model'

export const inventoryInvalidates = ['/inventory', '/stocktakes', '/purchasing', '/reports']

/** The period's entries: a busy month fits one read; the export pages through all of them. */
export const WASTE_PAGE = 500

export type WastePeriod = { from: Date; to: Date }

const periodParams = (period: WastePeriod) => ({
  from: period.from.toISOString(),
  to: period.to.toISOString(),
})

export const wasteQueryOptions = (scopeBranchId: string, period: WastePeriod) =>
  getListWasteQueryOptions(scopeBranchId, { ...periodParams(period), limit: WASTE_PAGE })

export const wasteReportQueryOptions = (scopeBranchId: string, period: WastePeriod) =>
  getWasteReportQueryOptions(scopeBranchId, periodParams(period))

export const branchStockQueryOptions = (branchId: string) => getListBranchStockQueryOptions(branchId)

export function wasteExportPages(scopeBranchId: string, period: WastePeriod): ExportPageFn<WasteEntry> {
  return async ({ offset, limit, headers, signal }) => {
    const page = await listWaste(
      scopeBranchId,
      { ...periodParams(period), limit, offset },
      { headers },
      signal,
    )
    return { rows: page.data, total: page.total }
  }
}

/** `createKey` goes with every attempt of one recording as its Idempotency-Key. */
export function useRecordWasteMutation(createKey: string) {
  return useRecordWaste({
    mutation: { meta: { invalidates: inventoryInvalidates, successKey: 'inventory.waste.recorded' } },
    request: { headers: { 'Idempotency-Key': createKey } },
  })
}
