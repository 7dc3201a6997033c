// Recipe costing and margins: quantities used, line and recipe costs, margins, food-cost bands, and the costs of
// purchase lines while stock is received. Products are exact decimals; money is rounded once.

import type { List, Piastres, Whole } from './prices'
import { invoke } from './runtime'
import type { UnitRefusal } from './units'

type Maybe<T> = T | null | undefined

export type CostLine = { qty: number; cost_per_unit?: Maybe<number> }

/** `complete` is false when a line has no unit cost or its cost could not be formed. */
export type RecipeCost = { piastres: Piastres; complete: boolean }

export type Band = 'good' | 'fair' | 'poor'

/** A refused delivery cost suggestion: returned, not thrown. */
export type DeliveryRefusal = { error: 'line_cost cannot be negative' | 'unit_cost cannot be negative' }

/** The ingredient quantity, in its own unit, that a recipe line uses up (converted, then divided by the yield). */
export function recipe_base_qty(
  quantity: number,
  recipe_unit: string,
  ingredient_unit: string,
  density_g_per_ml?: Maybe<number>,
  yield_pct?: Maybe<number>,
): number | UnitRefusal {
  return invoke('recipe_base_qty', quantity, recipe_unit, ingredient_unit, density_g_per_ml, yield_pct)
}

/** quantity × unit cost rounded to piastres (0 when either is not finite). */
export function line_cost(quantity: number, unit_cost: number): Piastres {
  return invoke('line_cost', quantity, unit_cost)
}

export function recipe_cost(lines: List<CostLine>): RecipeCost {
  return invoke('recipe_cost', lines)
}

/** (price − cost) ÷ price; null when the price is 0 or less. Note: price first. */
export function margin(price: Whole, cost: Whole): number | null {
  return invoke('margin', price, cost)
}

/** Note: cost first. Null when the price is 0 or less. */
export function food_cost_band(cost: Whole, price: Whole): Band | null {
  return invoke('food_cost_band', cost, price)
}

/** The unit cost of a typed total (to 8 places), or null. */
export function unit_cost_from_total(total: Whole, quantity: number): number | null {
  return invoke('unit_cost_from_total', total, quantity)
}

/** A purchase line's expected cost from the catalogue's unit cost, or null. */
export function estimate_line_total(
  unit_cost: Maybe<number>,
  quantity: number,
  purchase_unit: string,
  ingredient_unit: string,
): Piastres | null {
  return invoke('estimate_line_total', unit_cost, quantity, purchase_unit, ingredient_unit)
}

/** The (unrounded) cost to book for what arrived on a purchase-order line, or a refusal. */
export function delivery_cost(
  quantity_received: number,
  received_cost: Maybe<Whole>,
  unit_cost: Maybe<Whole>,
  ordered_cost: Whole,
  quantity_ordered: number,
): number | DeliveryRefusal {
  return invoke('delivery_cost', quantity_received, received_cost, unit_cost, ordered_cost, quantity_ordered)
}

export const costingOps = {
  recipe_base_qty,
  line_cost,
  recipe_cost,
  margin,
  food_cost_band,
  unit_cost_from_total,
  estimate_line_total,
  delivery_cost,
}
