// The inventory home's figures: which rows are critical, which counts are due, how much to order.
import type { BranchStockRow, LowStockRow } from '@/app/api/generated/model'

/** A count older than this (in milliseconds) is due again. */
export const COUNT_DUE_MS = 14 * 24 * 60 * 60 * 1000

export const isCritical = (row: Pick<LowStockRow, 'on_hand'>) => row.on_hand <= 0

/** Rows never counted, or last counted more than fourteen days ago. */
export function countsDue(rows: readonly BranchStockRow[], now: number): number {
  return rows.filter((r) => r.last_counted_at === null || now - Date.parse(r.last_counted_at) > COUNT_DUE_MS)
    .length
}
