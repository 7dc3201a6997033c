// Cart lines, bill discounts and the average ticket. Amounts are whole piastres.

import type { PickShape } from './combos'
import type { List, Piastres, Whole } from './prices'
import { invoke } from './runtime'

export type Addon = { price_modifier: Whole; quantity: Whole }

export type LineShape = { quantity: Whole; unit_price: Whole; addons: List<Addon>; optionals: List<Whole> }
export type ComboShape = { quantity: Whole; price: Whole; picks: List<PickShape> }

/** A cart line: exactly one of the two keys. */
export type CartLineShape = { item: LineShape } | { combo: ComboShape }

export function cart_line_unit(line: CartLineShape): Piastres {
  return invoke('cart_line_unit', line)
}

export function cart_line_total(line: CartLineShape): Piastres {
  return invoke('cart_line_total', line)
}

export function cart_subtotal(lines: List<CartLineShape>): Piastres {
  return invoke('cart_subtotal', lines)
}

/**
 * The money off a bill: "percentage" reads `value` as a rate (0.15 is 15 %), "fixed" as piastres; any other
 * kind gives 0. Never below 0 nor above the subtotal. Throws "expected a decimal string" for unreadable text.
 */
export function bill_discount(subtotal: Whole, kind: string | null | undefined, value: string): Piastres {
  return invoke('bill_discount', subtotal, kind, value)
}

/** Revenue per order, halves up; 0 without orders. */
export function average_ticket(total: Whole, count: Whole): Piastres {
  return invoke('average_ticket', total, count)
}

export const cartOps = { cart_line_unit, cart_line_total, cart_subtotal, bill_discount, average_ticket }
