import type { Language } from '@/app/preferences/app-preferences'

// Numbers and money, the same way on every screen: Latin digits in both languages, "," between
// thousands and "." before the fraction, a true minus sign, and left-to-right isolates around
// amounts shown inside Arabic text.

export const MISSING = '—'
export const MINUS = '\u2212'
const LRI = '\u2066'
const PDI = '\u2069'

/** Wraps a value that must read left to right inside right-to-left text. */
export function isolate(text: string): string {
  return `${LRI}${text}${PDI}`
}

/** Isolates in Arabic only; English text is left as it is. */
export function isolateIn(language: Language, text: string): string {
  return language === 'ar' ? isolate(text) : text
}

/**
 * Wraps text of either direction (a name, an address) inserted into a sentence, so it keeps its own
 * reading order and does not pull the punctuation around it; in Arabic only.
 */
export function isolateTextIn(language: Language, text: string): string {
  return language === 'ar' ? `\u2068${text}${PDI}` : text
}

export function localeOf(language: Language): string {
  // The Latin numbering system is asked for explicitly: ar-EG would otherwise print Arabic-Indic digits.
  return language === 'ar' ? 'ar-EG-u-nu-latn' : 'en-GB'
}

const BIDI_MARKS = /[\u200e\u200f\u061c]/g

/** Drops the direction marks some locales put around signs and per cents, and uses a true minus. */
function clean(text: string): string {
  return text.replace(BIDI_MARKS, '').replace(/-/g, MINUS)
}

const formatters = new Map<string, Intl.NumberFormat>()
function numberFormat(locale: string, options: Intl.NumberFormatOptions): Intl.NumberFormat {
  const key = `${locale}|${JSON.stringify(options)}`
  let f = formatters.get(key)
  if (!f) {
    f = new Intl.NumberFormat(locale, options)
    formatters.set(key, f)
  }
  return f
}

const isFiniteNumber = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v)

// ---- currency ---------------------------------------------------------------------------------

const ARABIC_CURRENCY_SYMBOLS: Record<string, string> = {
  EGP: 'ج.م',
  SAR: 'ر.س',
  AED: 'د.إ',
  KWD: 'د.ك',
  QAR: 'ر.ق',
  BHD: 'د.ب',
  OMR: 'ر.ع',
  JOD: 'د.أ',
}

/** English shows the ISO code; Arabic the local symbol where there is one, else the code. */
export function currencyLabel(language: Language, code = 'EGP'): string {
  return language === 'ar' ? (ARABIC_CURRENCY_SYMBOLS[code] ?? code) : code
}

export type MoneyOptions = {
  fractionDigits?: number
  maxFractionDigits?: number
  signed?: boolean
  currency?: boolean
  currencyCode?: string
}

type Signed = { sign: string; digits: string }

function signOf(value: number, printed: string, signed: boolean): string {
  // No sign on an amount that prints as zero (−0.4 piastres reads 0.00, not −0.00).
  if (!/[1-9]/.test(printed)) return ''
  if (value < 0) return MINUS
  return signed ? '+' : ''
}

function amountParts(pounds: number, minDigits: number, maxDigits: number, signed: boolean): Signed {
  const digits = numberFormat('en-GB', {
    minimumFractionDigits: minDigits,
    maximumFractionDigits: maxDigits,
    roundingMode: 'halfExpand',
  }).format(Math.abs(pounds))
  return { sign: signOf(pounds, digits, signed), digits }
}

function composeMoney(language: Language, { sign, digits }: Signed, options: MoneyOptions): string {
  if (options.currency === false) return isolateIn(language, sign + digits)
  const label = currencyLabel(language, options.currencyCode)
  if (language === 'ar') return `${isolate(sign + digits)} ${label}`
  return `${sign}${label} ${digits}`
}

/** An amount of piastres shown in pounds: "EGP 1,234.50", "−EGP 12.00", "⁦1,234.50⁩ ج.م". */
export function money(language: Language, piastres: number | null | undefined, options: MoneyOptions = {}) {
  if (!isFiniteNumber(piastres)) return MISSING
  const fractionDigits = options.fractionDigits ?? 2
  const maxDigits = options.maxFractionDigits ?? Math.max(fractionDigits, 2)
  const minDigits = Math.min(fractionDigits, maxDigits)
  const parts = amountParts(piastres / 100, minDigits, maxDigits, options.signed ?? false)
  return composeMoney(language, parts, options)
}

export function signedMoney(
  language: Language,
  piastres: number | null | undefined,
  options: MoneyOptions = {},
) {
  return money(language, piastres, { ...options, signed: true })
}

/** Pounds in compact notation with at most one fraction digit: "EGP 1.2K". */
export function compactMoney(
  language: Language,
  piastres: number | null | undefined,
  options: MoneyOptions = {},
) {
  if (!isFiniteNumber(piastres)) return MISSING
  const pounds = piastres / 100
  const locale = language === 'ar' ? localeOf('ar') : 'en-US' // en-GB writes "1.2k"; the product writes "1.2K"
  const digits = numberFormat(locale, { notation: 'compact', maximumFractionDigits: 1 })
    .format(Math.abs(pounds))
    .replace(BIDI_MARKS, '')
  return composeMoney(language, { sign: signOf(pounds, digits, options.signed ?? false), digits }, options)
}

// ---- plain numbers ----------------------------------------------------------------------------

export function number(
  language: Language,
  value: number | null | undefined,
  options: Intl.NumberFormatOptions = {},
): string {
  const v = isFiniteNumber(value) ? value : 0
  return clean(numberFormat(localeOf(language), options).format(v))
}

export function compactNumber(language: Language, value: number | null | undefined): string {
  if (!isFiniteNumber(value)) return MISSING
  const locale = language === 'ar' ? localeOf('ar') : 'en-US'
  return clean(numberFormat(locale, { notation: 'compact', maximumFractionDigits: 1 }).format(value))
}

/** A fraction as a per cent with at most one fraction digit: 0.25 → "25%". */
export function percent(language: Language, fraction: number | null | undefined): string {
  if (!isFiniteNumber(fraction)) return MISSING
  return clean(
    numberFormat(localeOf(language), { style: 'percent', maximumFractionDigits: 1 }).format(fraction),
  )
}

/** The part's share of the whole, 0% when the whole is 0. */
export function share(language: Language, part: number | null | undefined, whole: number | null | undefined) {
  if (!isFiniteNumber(part) || !isFiniteNumber(whole)) return MISSING
  return percent(language, whole === 0 ? 0 : part / whole)
}

// ---- conversions ------------------------------------------------------------------------------

// Binary fractions make 12.345 × 100 come out as 1234.4999…; reading the product back at 15
// significant digits restores the decimal the user typed before rounding.
const decimalProduct = (value: number, factor: number) => Number((value * factor).toPrecision(15))

export function poundsFromPiastres(piastres: number): number {
  return piastres / 100
}

/** Pounds typed on a screen to piastres: × 100, nearest whole number, halves up. */
export function piastresFromPounds(pounds: number): number {
  return Math.floor(decimalProduct(pounds, 100) + 0.5)
}

const roundTo = (value: number, places: number) => {
  const factor = 10 ** places
  return Math.round(decimalProduct(value, factor)) / factor
}

/** A stored rate (a fraction, 0.14) as the per cent the rate editor shows, to 4 decimals. */
export function ratePercentFromFraction(fraction: number): number {
  return roundTo(decimalProduct(fraction, 100), 4)
}

/** A per cent typed in the rate editor (14.5) as the fraction stored, to 6 decimals. */
export function rateFractionFromPercent(percentValue: number): number {
  return roundTo(percentValue / 100, 6)
}

export type RateRecord = { value_rate?: number | null; value?: number | null; dtype?: string | null }

/** The rate a discount or charge record applies: its `value_rate`, else a percentage's value ÷ 100, else its value. */
export function rateValue(record: RateRecord | null | undefined): number | null {
  if (!record) return null
  if (isFiniteNumber(record.value_rate)) return record.value_rate
  if (!isFiniteNumber(record.value)) return null
  return record.dtype === 'percentage' ? record.value / 100 : record.value
}

// ---- labels -----------------------------------------------------------------------------------

const UNIT_LABELS: Record<string, string> = { g: 'g', kg: 'kg', ml: 'ml', l: 'L', pcs: 'pcs' }

export function unitLabel(unit: string | null | undefined): string {
  if (!unit) return MISSING
  return UNIT_LABELS[unit] ?? unit
}

/** The first letters of the first two words, upper case: "Mona Adel" → "MA". */
export function initials(name: string | null | undefined): string {
  if (!name) return ''
  return name
    .trim()
    .split(/\s+/)
    .slice(0, 2)
    .map((word) => Array.from(word)[0] ?? '')
    .join('')
    .toUpperCase()
}
