// Quantities and units: the five unit codes, conversions, and rounding to thousandths.

import { invoke } from './runtime'

/** Canonical unit codes, in the order screens offer them. */
export const unitCodes = ['g', 'kg', 'ml', 'l', 'pcs'] as const
export type UnitCode = (typeof unitCodes)[number]
export type UnitFamily = 'mass' | 'volume' | 'count'

/** A refused conversion; `error` holds the full message text. Returned, not thrown. */
export type UnitRefusal = { error: string }

export function isUnitRefusal(value: unknown): value is UnitRefusal {
  return typeof value !== 'number'
}

/** The quantity in thousandths after decimal rounding (0 for a non-finite quantity). */
export function quantity_milli(quantity: number | bigint): number {
  return invoke('quantity_milli', quantity)
}

/** The quantity rounded to thousandths by decimal rounding (0 for a non-finite quantity). */
export function quantity_dec(quantity: number | bigint): number {
  return invoke('quantity_dec', quantity)
}

/** The unit's family and factor to the family's base unit, or null for an unknown code. */
export function unit_spec(unit: string): [UnitFamily, number] | null {
  return invoke('unit_spec', unit)
}

/** The codes a quantity in this unit may be expressed in (an unknown code yields itself as given). */
export function units_of(unit: string): string[] {
  return invoke('units_of', unit)
}

export function convert(quantity: number | bigint, from: string, to: string): number | UnitRefusal {
  return invoke('convert', quantity, from, to)
}

export function convert_with_density(
  quantity: number | bigint,
  from: string,
  to: string,
  density?: number | bigint | null,
): number | UnitRefusal {
  return invoke('convert_with_density', quantity, from, to, density)
}

/** quantity × factor, rounded to thousandths. */
export function scale_qty(quantity: number | bigint, factor: number | bigint): number {
  return invoke('scale_qty', quantity, factor)
}

/** The usable quantity after the yield percentage (none, 0 or negative: unchanged), rounded to thousandths. */
export function usable_qty(quantity: number | bigint, yield_pct?: number | bigint | null): number {
  return invoke('usable_qty', quantity, yield_pct)
}

export const unitsOps = {
  quantity_milli,
  quantity_dec,
  unit_spec,
  units_of,
  convert,
  convert_with_density,
  scale_qty,
  usable_qty,
}
