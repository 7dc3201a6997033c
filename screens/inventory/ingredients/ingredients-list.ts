// The catalogue list's rules, without React: a row's stock status at the chosen branch, and the filter chips.
import type { BranchStockRow, Ingredient } from '@/app/api/generated/model'
import { foldedMatch } from '@/app/format'

export type StockStatus = 'neverCounted' | 'low' | 'ok'
export type IngredientFilter = 'all' | 'low' | 'uncounted'

/** No stock row: nothing; never counted; below its reorder point; else OK. */
export function stockStatus(row: BranchStockRow | undefined): StockStatus | null {
  if (!row) return null
  if (!row.last_counted_at) return 'neverCounted'
  return row.below_par ? 'low' : 'ok'
}

/** The rows shown: the search (folded, on name and category) and, with a branch chosen, the filter chip. */
export function visibleIngredients(
  rows: readonly Ingredient[],
  search: string,
  filter: IngredientFilter,
  stock: ReadonlyMap<string, BranchStockRow> | undefined,
): Ingredient[] {
  return rows.filter((r) => {
    if (!foldedMatch(search, r.name, r.category_name)) return false
    if (!stock || filter === 'all') return true
    const s = stock.get(r.id)
    if (filter === 'low') return s?.below_par === true
    return !s?.last_counted_at
  })
}
