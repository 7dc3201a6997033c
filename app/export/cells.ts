// Turning a row's raw value into what a cell holds, per column type. Shared by the workbook
// and the CSV writer so both read a row the same way.
import type { ColumnType, ExportColumn, LocalPartsFn } from './types'

export const MONEY_FORMAT = '#,##0.00 "EGP"'

export const NUMBER_FORMATS: Partial<Record<ColumnType, string>> = {
  money: MONEY_FORMAT,
  moneyRaw: MONEY_FORMAT,
  number: '#,##0.00',
  integer: '#,##0',
  percent: '0.0%',
  date: 'dd mmm yyyy',
  dateTime: 'dd mmm yyyy hh:mm AM/PM',
}

export const DEFAULT_COLUMN_WIDTH = 20

const MS_PER_DAY = 86_400_000
const MS_PER_MINUTE = 60_000
/** Days from the spreadsheet epoch (1899-12-30) to 1970-01-01. */
const SERIAL_UNIX_EPOCH = 25_569

export function rawValue<Row>(column: ExportColumn<Row>, row: Row): unknown {
  if (column.accessor) return column.accessor(row)
  if (row !== null && typeof row === 'object') return (row as Record<string, unknown>)[column.key]
  return undefined
}

function toNumber(value: unknown): number {
  const n = typeof value === 'number' ? value : typeof value === 'string' ? Number(value.trim()) : NaN
  return Number.isFinite(n) ? n : 0
}

/** Epoch milliseconds of a date value (instant number, ISO text or Date), or null when invalid. */
export function toInstant(value: unknown): number | null {
  let ms: number
  if (value instanceof Date) ms = value.getTime()
  else if (typeof value === 'number') ms = value
  else if (typeof value === 'string' && value.trim() !== '') ms = Date.parse(value)
  else return null
  return Number.isFinite(ms) && Number.isInteger(ms) && Math.abs(ms) <= 8.64e15 ? ms : null
}

function utcMs(year: number, month: number, day: number, hour: number, minute: number): number {
  // Date.UTC maps years 0-99 to 1900-1999; setUTCFullYear does not.
  const d = new Date(0)
  d.setUTCFullYear(year, month - 1, day)
  d.setUTCHours(hour, minute, 0, 0)
  return d.getTime()
}

/**
 * A spreadsheet date serial of the instant's wall clock in the business zone, read as if it
 * were UTC, so the sheet shows the business's own date and time whatever the reader's zone.
 * The calendar reports whole minutes; the instant's seconds and milliseconds are kept.
 */
export function dateSerial(value: unknown, timeZone: string, localParts: LocalPartsFn): number | null {
  const ms = toInstant(value)
  if (ms === null) return null
  let parts
  try {
    parts = localParts(ms, timeZone)
  } catch {
    return null
  }
  const m = /^(-?\d+)-(\d{1,2})-(\d{1,2})$/.exec(parts.date)
  if (!m) return null
  const wall =
    utcMs(Number(m[1]), Number(m[2]), Number(m[3]), parts.hour, parts.minute) +
    (((ms % MS_PER_MINUTE) + MS_PER_MINUTE) % MS_PER_MINUTE)
  return wall / MS_PER_DAY + SERIAL_UNIX_EPOCH
}

export function isTrue(value: unknown): boolean {
  return value === true || value === 1 || value === 'true'
}

export type CellContext = { timeZone: string; localParts: LocalPartsFn }

/** The workbook cell value: a number, a text, or null for an empty cell. */
export function cellValue(
  type: ColumnType | undefined,
  value: unknown,
  ctx: CellContext,
): number | string | null {
  if (value === null || value === undefined) return null
  switch (type) {
    case 'money':
      return typeof value === 'number' && Number.isFinite(value) ? value / 100 : 0
    case 'moneyRaw':
    case 'number':
    case 'integer':
    case 'percent':
      return toNumber(value)
    case 'date':
    case 'dateTime':
      return dateSerial(value, ctx.timeZone, ctx.localParts)
    case 'bool':
      return isTrue(value) ? '✓' : '—'
    default:
      return String(value)
  }
}
