// CSV of an export's first sheet.
import { isTrue, rawValue, toInstant } from './cells'
import type { ExportColumn, ExportSheet } from './types'

const PLAIN_NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/
const FORMULA_START = /^[=+\-@\t\r]/

/**
 * Spreadsheets run a cell that starts with =, +, -, @ (or a tab or carriage return before one)
 * as a formula, so names or notes typed by anyone could become live formulas in the owner's
 * spreadsheet. Such texts get a leading apostrophe, which keeps them as text. A plain number
 * ("-12.5", "+20") cannot run anything and is left as it is so it stays a number.
 */
export function neutralise(text: string): string {
  if (!FORMULA_START.test(text) || PLAIN_NUMBER.test(text)) return text
  return `'${text}`
}

/** Quotes a field that holds a double quote, a comma or a line break, doubling inner quotes. */
export function quoteField(text: string): string {
  return /[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text
}

function numberText(n: number): string {
  return Number.isFinite(n) ? String(n) : ''
}

/** The text a CSV cell holds for a column's raw value, before neutralising and quoting. */
export function csvValue<Row>(column: ExportColumn<Row>, value: unknown): string {
  if (value === null || value === undefined) return ''
  switch (column.type) {
    case 'money':
      return typeof value === 'number' ? numberText(value / 100) : '0'
    case 'moneyRaw':
    case 'number':
    case 'integer':
    case 'percent': {
      const n = typeof value === 'number' ? value : Number(String(value).trim())
      return Number.isFinite(n) ? String(n) : '0'
    }
    case 'date':
    case 'dateTime': {
      const ms = toInstant(value)
      return ms === null ? '' : new Date(ms).toISOString()
    }
    case 'bool':
      return isTrue(value) ? '✓' : '—'
    default:
      return String(value)
  }
}

function csvField<Row>(column: ExportColumn<Row> | undefined, value: unknown): string {
  // Numeric columns always come out as plain numbers, which neutralising leaves alone.
  return quoteField(neutralise(column ? csvValue(column, value) : String(value ?? '')))
}

/** The whole CSV text of a sheet: header line, one line per row, CR LF endings. */
export function sheetToCsv<Row>(sheet: ExportSheet<Row>): string {
  const lines: string[] = [sheet.columns.map((c) => csvField(undefined, c.header)).join(',')]
  for (const row of sheet.rows) {
    lines.push(sheet.columns.map((c) => csvField(c, rawValue(c, row))).join(','))
  }
  return lines.join('\r\n') + '\r\n'
}
