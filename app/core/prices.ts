// Menu prices: unit price of an item at a size, pricing of a line's options and optionals, the charge of one
// option, and the display order of menu categories. Amounts are whole piastres. The records and operations are
// generated from the core's declarations (app/core/generated).

import type { PriceError } from './generated/types'

export type { List, Maybe, Piastres, Whole } from './generated/types'

/** A coded refusal of the pricing operations is returned, not thrown. */
export function isPriceError(value: unknown): value is PriceError {
  return typeof value === 'object' && value !== null && 'error' in value
}
