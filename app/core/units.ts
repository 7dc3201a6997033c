// Quantities and units: the five unit codes, conversions, and rounding to thousandths. The operations are
// generated from the core's declarations (app/core/generated); a refused conversion is returned as
// `UnitRefusal` ({ error: <the full message> }), not thrown.

/** Canonical unit codes, in the order screens offer them. */
export const unitCodes = ['g', 'kg', 'ml', 'l', 'pcs'] as const
export type UnitCode = (typeof unitCodes)[number]

export type UnitFamily = 'mass' | 'volume' | 'count'

export function isUnitRefusal(value: unknown): value is { error: string } {
  return typeof value !== 'number'
}
