// The branch dialog's values and their conversions to and from the service's record. Pure functions, so the rules
// (rates typed as per cent and stored as fractions, the float typed in pounds and sent in piastres, what a cleared
// field sends) are tested without rendering anything.
import type { Branch, BranchKind } from '@/app/api/generated/model'
import {
  piastresFromPounds,
  poundsFromPiastres,
  rateFractionFromPercent,
  ratePercentFromFraction,
} from '@/app/format'

export type { BranchKind }
export type PrinterModel = 'none' | 'star' | 'epson'

export const PRINTER_MODELS: readonly PrinterModel[] = ['none', 'star', 'epson']
export const DEFAULT_TIMEZONE = 'Africa/Cairo'
export const DEFAULT_PRINTER_PORT = 9100
export const DEFAULT_GEO_RADIUS = 200
export const DEFAULT_OLD_BILL_HOURS = 3

/** The record as the service answers it. */
export type BranchRecord = Branch

/** What the dialog's inputs hold: numbers as typed text, so a cleared field stays distinguishable from 0. */
export type BranchFormValues = {
  kind: BranchKind
  name: string
  /** The Arabic name; empty means the place is shown by its main name in Arabic too. */
  name_ar: string
  address: string
  phone: string
  timezone: string
  is_active: boolean
  printer: PrinterModel
  printer_ip: string
  printer_port: string
  latitude: string
  longitude: string
  geo_radius_meters: string
  tax_override: boolean
  tax_rate: string
  tax_inclusive: boolean
  service_charge_rate: string
  service_charge_taxable: boolean
  old_bill_hours: string
  standard_float: string
  /** When the business day starts, "HH:MM" (00:00–05:59). */
  day_starts_at: string
}

/** The fields the dialog writes on every save. */
export type BranchCommonFields = Pick<
  BranchRecord,
  | 'name'
  | 'name_translations'
  | 'address'
  | 'phone'
  | 'timezone'
  | 'printer_brand'
  | 'printer_ip'
  | 'printer_port'
  | 'latitude'
  | 'longitude'
  | 'geo_radius_meters'
  | 'tax_rate'
  | 'tax_inclusive'
  | 'service_charge_rate'
  | 'service_charge_taxable'
>

export type BranchCreateBody = BranchCommonFields &
  Pick<BranchRecord, 'org_id' | 'kind' | 'is_active'> &
  Partial<Pick<BranchRecord, 'old_bill_hours' | 'standard_float' | 'day_starts_at'>>

export type BranchUpdateBody = BranchCommonFields &
  Pick<BranchRecord, 'old_bill_hours' | 'standard_float' | 'is_active' | 'day_starts_at'> & {
    kind?: BranchKind
  }

const finiteOr0 = (value: number | null | undefined) =>
  typeof value === 'number' && Number.isFinite(value) ? value : 0

/** A stored fraction as the per cent the dialog shows: 0.145 → 14.5. Missing or not finite → 0. */
export function percentFromFraction(fraction: number | null | undefined): number {
  return ratePercentFromFraction(finiteOr0(fraction))
}

/** A typed per cent as the fraction sent: 14 → 0.14. Missing or not finite → 0. */
export function fractionFromPercent(percent: number | null | undefined): number {
  return rateFractionFromPercent(finiteOr0(percent))
}

/** Typed text as a number, or null when empty or not a number ("" and "abc" both clear the field). */
export function numberOrNull(text: string): number | null {
  if (text.trim() === '') return null
  const value = Number(text)
  return Number.isFinite(value) ? value : null
}

/** The drawer float typed in pounds as piastres: "12.34" → 1234; empty → null. */
export function floatPiastres(text: string): number | null {
  const pounds = numberOrNull(text)
  return pounds === null ? null : piastresFromPounds(pounds)
}

const textOrNull = (text: string) => (text.trim() === '' ? null : text.trim())
const numberText = (value: number | null | undefined) =>
  value === null || value === undefined ? '' : String(value)

export const MIDNIGHT_START = '00:00'

/** A new place's values; its day starts when the business's usually does. */
export function defaultBranchValues(kind: BranchKind, dayStartsAt = MIDNIGHT_START): BranchFormValues {
  return {
    kind,
    name: '',
    name_ar: '',
    address: '',
    phone: '',
    timezone: DEFAULT_TIMEZONE,
    is_active: true,
    printer: 'none',
    printer_ip: '',
    printer_port: String(DEFAULT_PRINTER_PORT),
    latitude: '',
    longitude: '',
    geo_radius_meters: String(DEFAULT_GEO_RADIUS),
    tax_override: false,
    tax_rate: '0',
    tax_inclusive: false,
    service_charge_rate: '0',
    service_charge_taxable: true,
    old_bill_hours: String(DEFAULT_OLD_BILL_HOURS),
    standard_float: '',
    day_starts_at: dayStartsAt,
  }
}

export function valuesFromBranch(b: BranchRecord): BranchFormValues {
  const overridden = b.tax_rate !== null || b.service_charge_rate !== null || b.tax_inclusive !== null
  return {
    kind: b.kind,
    name: b.name,
    name_ar: b.name_translations?.ar ?? '',
    address: b.address ?? '',
    phone: b.phone ?? '',
    timezone: b.timezone || DEFAULT_TIMEZONE,
    is_active: b.is_active,
    printer: b.printer_brand ?? 'none',
    printer_ip: b.printer_ip ?? '',
    printer_port: String(b.printer_port ?? DEFAULT_PRINTER_PORT),
    latitude: numberText(b.latitude),
    longitude: numberText(b.longitude),
    geo_radius_meters: String(b.geo_radius_meters ?? DEFAULT_GEO_RADIUS),
    tax_override: overridden,
    tax_rate: String(percentFromFraction(b.tax_rate)),
    tax_inclusive: b.tax_inclusive ?? false,
    service_charge_rate: String(percentFromFraction(b.service_charge_rate)),
    service_charge_taxable: b.service_charge_taxable ?? true,
    old_bill_hours: String(b.old_bill_hours ?? DEFAULT_OLD_BILL_HOURS),
    standard_float: b.standard_float === null ? '' : String(poundsFromPiastres(b.standard_float)),
    day_starts_at: b.day_starts_at || MIDNIGHT_START,
  }
}

/** The fields every save sends, built from the dialog's values. */
export function commonFields(v: BranchFormValues): BranchCommonFields {
  const printer = v.printer === 'none' ? null : v.printer
  const tax = v.tax_override
  return {
    name: v.name.trim(),
    // Only Arabic is edited here; a cleared Arabic name is sent as no translations at all.
    name_translations: textOrNull(v.name_ar) ? { ar: v.name_ar.trim() } : null,
    address: textOrNull(v.address),
    phone: textOrNull(v.phone),
    timezone: v.timezone,
    // No printer clears its address too, so a later model change starts clean.
    printer_brand: printer,
    printer_ip: printer ? textOrNull(v.printer_ip) : null,
    printer_port: printer ? (numberOrNull(v.printer_port) ?? DEFAULT_PRINTER_PORT) : null,
    latitude: numberOrNull(v.latitude),
    longitude: numberOrNull(v.longitude),
    geo_radius_meters: numberOrNull(v.geo_radius_meters),
    tax_rate: tax ? fractionFromPercent(numberOrNull(v.tax_rate)) : null,
    tax_inclusive: tax ? v.tax_inclusive : null,
    service_charge_rate: tax ? fractionFromPercent(numberOrNull(v.service_charge_rate)) : null,
    service_charge_taxable: tax ? v.service_charge_taxable : null,
  }
}

/** The body of the one POST that makes a place: a branch's old-bill hours, float and day start travel with it. */
export function createBody(v: BranchFormValues, orgId: string): BranchCreateBody {
  const body: BranchCreateBody = { ...commonFields(v), org_id: orgId, kind: v.kind, is_active: v.is_active }
  if (v.kind === 'branch') {
    body.old_bill_hours = Number(v.old_bill_hours)
    body.standard_float = floatPiastres(v.standard_float)
    body.day_starts_at = v.day_starts_at
  }
  return body
}

/** The body of the PATCH that saves an edit; `kind` only when it changed. A warehouse's hidden old-bill and float
 * settings are sent back as stored, so switching it to a branch later finds them unchanged. */
export function updateBody(v: BranchFormValues, original: BranchRecord): BranchUpdateBody {
  const selling = v.kind === 'branch'
  const body: BranchUpdateBody = {
    ...commonFields(v),
    old_bill_hours: selling ? Number(v.old_bill_hours) : original.old_bill_hours,
    standard_float: selling ? floatPiastres(v.standard_float) : original.standard_float,
    day_starts_at: selling ? v.day_starts_at : original.day_starts_at,
    is_active: v.is_active,
  }
  if (v.kind !== original.kind) body.kind = v.kind
  return body
}

/** The printer as the table and the export write it: "epson @ 192.168.1.100:9100", or null without one. */
export function printerLabel(
  b: Pick<BranchRecord, 'printer_brand' | 'printer_ip' | 'printer_port'>,
): string | null {
  if (!b.printer_brand) return null
  const address = printerAddress(b)
  return address ? `${b.printer_brand} @ ${address}` : b.printer_brand
}

/** "192.168.1.100:9100", or null without an IP. */
export function printerAddress(b: Pick<BranchRecord, 'printer_ip' | 'printer_port'>): string | null {
  if (!b.printer_ip) return null
  return b.printer_port === null ? b.printer_ip : `${b.printer_ip}:${b.printer_port}`
}

export type BranchFigures = { total: number; active: number; warehouses: number; inactive: number }

export function branchFigures(rows: readonly Pick<BranchRecord, 'kind' | 'is_active'>[]): BranchFigures {
  let active = 0
  let warehouses = 0
  for (const r of rows) {
    if (r.is_active) active += 1
    if (r.kind === 'warehouse') warehouses += 1
  }
  return { total: rows.length, active, warehouses, inactive: rows.length - active }
}
