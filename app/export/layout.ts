// Where everything sits on an exported sheet, computed without the workbook library so the
// arrangement can be checked on its own and the writer only has to apply it.
import { DEFAULT_COLUMN_WIDTH, MONEY_FORMAT, NUMBER_FORMATS } from './cells'
import type { ColumnType, ExportSheet } from './types'

export const ROW = {
  title: 1,
  subtitle: 2,
  spacerTop: 3,
  statLabels: 4,
  statValues: 5,
  spacerBottom: 6,
  header: 7,
  firstData: 8,
} as const

export const ROW_HEIGHT = { title: 60, spacer: 6, header: 26, data: 20, totals: 24 } as const

/** Heading rows always span at least this many columns. */
export const MIN_HEADING_COLUMNS = 6
export const PADDING_COLUMN_WIDTH = 18

export type StatPlacement = {
  label: string
  value: number | null
  numFmt: string
  /** 1-based first and last column. */
  from: number
  to: number
}

export type TotalsCell =
  { kind: 'sum'; formula: string; numFmt?: string } | { kind: 'label' } | { kind: 'empty'; numFmt?: string }

export type SheetLayout = {
  dataColumns: number
  /** Data columns plus padding, at least six. */
  columnCount: number
  widths: number[]
  numFmts: (string | undefined)[]
  lastColumn: string
  stats: StatPlacement[]
  lastDataRow: number
  totalsRow: number | null
  totals: TotalsCell[]
  /** The bottom row of the sheet, for the print area and the writer. */
  lastRow: number
}

/** 1 → "A", 27 → "AA". */
export function columnLetter(index: number): string {
  let n = index
  let out = ''
  while (n > 0) {
    const rem = (n - 1) % 26
    out = String.fromCharCode(65 + rem) + out
    n = Math.floor((n - 1) / 26)
  }
  return out
}

export function numFmtOf(type: ColumnType | undefined): string | undefined {
  return type ? NUMBER_FORMATS[type] : undefined
}

function placeStats(sheet: ExportSheet, dataColumns: number): StatPlacement[] {
  const stats = sheet.stats ?? []
  if (stats.length === 0) return []
  const span = Math.max(1, Math.floor(dataColumns / stats.length))
  return stats.map((stat, i) => {
    const from = i * span + 1
    const last = i === stats.length - 1
    const to = last ? Math.max(from, dataColumns) : from + span - 1
    const raw = typeof stat.value === 'number' && Number.isFinite(stat.value) ? stat.value : null
    const money = stat.type === 'money'
    return {
      label: stat.label,
      value: raw === null ? null : money ? raw / 100 : raw,
      numFmt: money ? MONEY_FORMAT : '#,##0',
      from,
      to,
    }
  })
}

export function sheetLayout(sheet: ExportSheet): SheetLayout {
  const dataColumns = sheet.columns.length
  const columnCount = Math.max(dataColumns, MIN_HEADING_COLUMNS)
  const widths = Array.from({ length: columnCount }, (_, i) =>
    i < dataColumns ? (sheet.columns[i]?.width ?? DEFAULT_COLUMN_WIDTH) : PADDING_COLUMN_WIDTH,
  )
  const numFmts = sheet.columns.map((c) => numFmtOf(c.type))
  const rows = sheet.rows.length
  const lastDataRow = ROW.firstData + rows - 1
  const totalsRow = sheet.totals && rows > 0 ? lastDataRow + 1 : null
  const totals: TotalsCell[] =
    totalsRow === null
      ? []
      : sheet.columns.map((column, i) => {
          const letter = columnLetter(i + 1)
          if (column.total)
            return {
              kind: 'sum',
              formula: `SUM(${letter}${ROW.firstData}:${letter}${lastDataRow})`,
              numFmt: numFmts[i],
            }
          if (i === 0) return { kind: 'label' }
          return { kind: 'empty', numFmt: numFmts[i] }
        })
  return {
    dataColumns,
    columnCount,
    widths,
    numFmts,
    lastColumn: columnLetter(columnCount),
    stats: placeStats(sheet, dataColumns),
    lastDataRow,
    totalsRow,
    totals,
    lastRow: totalsRow ?? Math.max(ROW.header, lastDataRow),
  }
}

/** The second heading line: subtitle, filters and the moment of export, those present. */
export function subtitleLine(parts: (string | undefined | null)[]): string {
  return parts.filter((p): p is string => typeof p === 'string' && p.trim() !== '').join('  ·  ')
}
