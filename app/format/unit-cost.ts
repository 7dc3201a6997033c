// Unit costs typed in pounds and kept in piastres. A unit cost may be a fraction of a piastre (a gram of
// beans at 0.0325 EGP is 3.25 piastres), so pounds become piastres by moving the typed text's decimal point two
// places, never by multiplying a binary number (0.035 × 100 is 3.5000000000000004), and the fraction is kept.

const DECIMAL = /^([+-]?)(\d*)(?:\.(\d*))?$/

/**
 * The typed decimal with its point moved `places` to the right (left when negative): "12.3456", 2 → "1234.56";
 * "0.025", -3 → "0.000025". Null when the text is not a plain decimal.
 */
export function shiftDecimalText(text: string, places: number): string | null {
  const match = DECIMAL.exec(text.trim())
  if (!match || (match[2] === '' && (match[3] ?? '') === '')) return null
  const sign = match[1] === '-' ? '-' : ''
  let whole = match[2]!
  let fraction = match[3] ?? ''
  if (places > 0) {
    fraction = fraction.padEnd(places, '0')
    whole += fraction.slice(0, places)
    fraction = fraction.slice(places)
  } else if (places < 0) {
    whole = whole.padStart(-places + 1, '0')
    fraction = whole.slice(whole.length + places) + fraction
    whole = whole.slice(0, whole.length + places)
  }
  whole = whole.replace(/^0+(?=\d)/, '') || '0'
  fraction = fraction.replace(/0+$/, '')
  const digits = fraction ? `${whole}.${fraction}` : whole
  return /[1-9]/.test(digits) ? sign + digits : digits
}

/** The most decimal places the service keeps in a unit cost. */
export const UNIT_COST_PLACES = 8

export type UnitCostReading = { ok: true; piastres: number | null } | { ok: false }

/**
 * A standard cost typed in pounds per unit, as piastres per unit: blank is none; "12.3456" is 1234.56 and
 * "0.125" is 12.5 (the fraction kept); negative numbers, other text and more than 8 decimal places in
 * piastres are refused.
 */
export function unitCostFromPoundsText(text: string): UnitCostReading {
  if (text.trim() === '') return { ok: true, piastres: null }
  const shifted = shiftDecimalText(text, 2)
  if (shifted === null || shifted.startsWith('-')) return { ok: false }
  const places = shifted.split('.')[1]?.length ?? 0
  if (places > UNIT_COST_PLACES) return { ok: false }
  return { ok: true, piastres: Number(shifted) }
}

/** A decimal text for a number, without exponent: 1e-7 → "0.0000001". */
export function plainDecimal(value: number): string {
  const text = String(value)
  if (!/e/i.test(text)) return text
  return value.toFixed(20).replace(/\.?0+$/, '')
}

/** Piastres per unit as the pounds the cost field shows: 3.25 → "0.0325"; none → "". */
export function poundsTextFromUnitCost(piastres: number | null | undefined): string {
  if (piastres === null || piastres === undefined || !Number.isFinite(piastres)) return ''
  return shiftDecimalText(plainDecimal(piastres), -2) ?? ''
}
