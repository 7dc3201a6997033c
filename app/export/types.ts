// The shape every exporting screen describes its data in. Screens hand one of these to the
// workbook or CSV writer; nothing here knows about React, the API client or ExcelJS.

export type ColumnType =
  'money' | 'moneyRaw' | 'number' | 'integer' | 'percent' | 'date' | 'dateTime' | 'bool' | 'text'

export type ExportColumn<Row = unknown> = {
  key: string
  header: string
  /** Reads the cell's raw value from a row; defaults to `row[key]`. */
  accessor?: (row: Row) => unknown
  type?: ColumnType
  /** Width in characters; 20 when left out. */
  width?: number
  /** Summed in the totals row. */
  total?: boolean
}

export type ExportStat = {
  label: string
  value: number | null | undefined
  /** Money stats are piastres, like money columns. */
  type?: 'money' | 'number'
}

export type ExportSheet<Row = unknown> = {
  name: string
  title: string
  subtitle?: string
  columns: ExportColumn<Row>[]
  rows: Row[]
  totals?: boolean
  stats?: ExportStat[]
}

export type ExportRequest = {
  /** File name without the export day or extension, e.g. "Tavro-Branches". */
  filename: string
  // Sheets differ in row type; the writer only reaches rows through each column's accessor.
  // eslint-disable-next-line @typescript-eslint/no-explicit-any
  sheets: ExportSheet<any>[]
  /** A line describing the filters in force (branch, period, payment, status). */
  meta?: string
  /** The organisation's own logo; the product wordmark is used without one. */
  logoUrl?: string
}

/** The wall clock of an instant in a time zone, as the core's calendar reports it. */
export type LocalParts = { date: string; hour: number; minute: number }

/** Instant (epoch milliseconds) and IANA zone to its wall clock. */
export type LocalPartsFn = (instantMs: number, timeZone: string) => LocalParts

export const EXPORT_COLORS = {
  brand: 'FF0D6273',
  accent: 'FF2E94A6',
  white: 'FFFFFFFF',
  zebra: 'FFEDF2F3',
  border: 'FFD7E0E1',
  text: 'FF14181E',
  muted: 'FF76828B',
} as const

export const EXPORT_FONT = 'Calibri'

/** Exports stop here: about the most a workbook built in the browser handles. */
export const EXPORT_MAX_ROWS = 50_000
export const EXPORT_PAGE_SIZE = 500
export const EXPORT_HEADER = 'X-Tavro-Export'
