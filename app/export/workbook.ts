// Lays out an export request as a branded workbook. Takes the ExcelJS module as an argument:
// it is loaded only when the first export starts, and the tests pass the Node build.
import type ExcelJS from 'exceljs'
import { cellValue, rawValue, type CellContext } from './cells'
import { ROW, ROW_HEIGHT, sheetLayout, subtitleLine, type SheetLayout } from './layout'
import { DEFAULT_LOGO_FRAME, type LogoImage } from './logo'
import { cleanTabName } from './names'
import type { ResolvedRequest } from './resolve'
import { EXPORT_COLORS as C, EXPORT_FONT, type ExportRequest, type ExportSheet } from './types'

export type ExcelModule = typeof ExcelJS

export type WorkbookContext = CellContext & {
  /** The export moment, epoch milliseconds. */
  now: number
  /** "Generated: <date and time>" as shown on the second heading line. */
  generatedText: string
  /** The first cell of a totals row. */
  totalsLabel: string
  logo: LogoImage | null
  /** The rows are already the cells as written, in column order (resolve.ts): nothing is converted here. */
  resolved?: boolean
}

type Fill = ExcelJS.Fill
const solid = (argb: string): Fill => ({ type: 'pattern', pattern: 'solid', fgColor: { argb } })
const font = (size: number, argb: string, bold = false): Partial<ExcelJS.Font> => ({
  name: EXPORT_FONT,
  size,
  bold,
  color: { argb },
})
const edge: Partial<ExcelJS.Border> = { style: 'thin', color: { argb: C.border } }
const border: Partial<ExcelJS.Borders> = { top: edge, left: edge, bottom: edge, right: edge }
const centred: Partial<ExcelJS.Alignment> = { horizontal: 'center', vertical: 'middle' }

function headingRows(
  ws: ExcelJS.Worksheet,
  sheet: ExportSheet,
  layout: SheetLayout,
  meta: string | undefined,
  ctx: WorkbookContext,
) {
  const last = layout.columnCount
  ws.mergeCells(ROW.title, 1, ROW.title, last)
  ws.getRow(ROW.title).height = ROW_HEIGHT.title
  const title = ws.getCell(ROW.title, 1)
  title.value = sheet.title
  title.font = font(16, C.brand, true)
  title.alignment = { horizontal: 'right', vertical: 'middle', indent: 2 }

  ws.mergeCells(ROW.subtitle, 1, ROW.subtitle, last)
  const sub = ws.getCell(ROW.subtitle, 1)
  sub.value = subtitleLine([sheet.subtitle, meta, ctx.generatedText])
  sub.font = font(9, C.muted)
  sub.alignment = centred

  ws.getRow(ROW.spacerTop).height = ROW_HEIGHT.spacer
  ws.getRow(ROW.spacerBottom).height = ROW_HEIGHT.spacer

  for (const stat of layout.stats) {
    if (stat.to > stat.from) {
      ws.mergeCells(ROW.statLabels, stat.from, ROW.statLabels, stat.to)
      ws.mergeCells(ROW.statValues, stat.from, ROW.statValues, stat.to)
    }
    const label = ws.getCell(ROW.statLabels, stat.from)
    label.value = stat.label
    label.font = font(8, C.muted)
    label.alignment = centred
    const value = ws.getCell(ROW.statValues, stat.from)
    value.value = stat.value
    value.font = font(12, C.accent, true)
    value.alignment = centred
    value.numFmt = stat.numFmt
  }

  const header = ws.getRow(ROW.header)
  header.height = ROW_HEIGHT.header
  const headerStyle: Partial<ExcelJS.Style> = {
    font: font(10, C.white, true),
    fill: solid(C.brand),
    alignment: { ...centred, wrapText: true },
    border,
  }
  sheet.columns.forEach((column, i) => {
    const cell = header.getCell(i + 1)
    cell.value = column.header
    cell.style = headerStyle
  })
}

function dataRows(ws: ExcelJS.Worksheet, sheet: ExportSheet, layout: SheetLayout, ctx: WorkbookContext) {
  // One style object per column and stripe, shared by every cell that wears it: with tens of
  // thousands of rows a fresh object per cell costs more memory than the values.
  const styleFor = (fill: string) =>
    layout.numFmts.map((numFmt): Partial<ExcelJS.Style> => ({
      font: font(10, C.text),
      fill: solid(fill),
      alignment: centred,
      border,
      ...(numFmt ? { numFmt } : {}),
    }))
  const zebra = styleFor(C.zebra)
  const plain = styleFor(C.white)
  const columns = sheet.columns
  const sums = new Array<number>(columns.length).fill(0)

  sheet.rows.forEach((row, r) => {
    const excelRow = ws.getRow(ROW.firstData + r)
    excelRow.height = ROW_HEIGHT.data
    const styles = r % 2 === 0 ? zebra : plain
    columns.forEach((column, c) => {
      const value = ctx.resolved
        ? ((row as (number | string | null)[])[c] ?? null)
        : cellValue(column.type, rawValue(column, row), ctx)
      const cell = excelRow.getCell(c + 1)
      if (value !== null) cell.value = value
      cell.style = styles[c]!
      if (column.total && typeof value === 'number') sums[c]! += value
    })
  })

  if (layout.totalsRow === null) return
  const totals = ws.getRow(layout.totalsRow)
  totals.height = ROW_HEIGHT.totals
  layout.totals.forEach((spec, c) => {
    const cell = totals.getCell(c + 1)
    if (spec.kind === 'sum') cell.value = { formula: spec.formula, result: sums[c] }
    else if (spec.kind === 'label') cell.value = ctx.totalsLabel
    cell.style = {
      font: font(10, C.white, true),
      fill: solid(C.brand),
      alignment: centred,
      border,
      ...(spec.kind !== 'label' && spec.numFmt ? { numFmt: spec.numFmt } : {}),
    }
  })
}

export function addSheet(
  wb: ExcelJS.Workbook,
  sheet: ExportSheet,
  meta: string | undefined,
  ctx: WorkbookContext,
  logoId: number | null,
): ExcelJS.Worksheet {
  const layout = sheetLayout(sheet)
  const tab = cleanTabName(
    sheet.name,
    wb.worksheets.map((w) => w.name),
  )
  const ws = wb.addWorksheet(tab, {
    pageSetup: { fitToPage: true, fitToWidth: 1, fitToHeight: 0, orientation: 'landscape' },
    views: [
      { state: 'frozen', xSplit: 0, ySplit: ROW.header, topLeftCell: `A${ROW.firstData}`, activeCell: 'A1' },
    ],
  })
  layout.widths.forEach((width, i) => {
    ws.getColumn(i + 1).width = width
  })
  headingRows(ws, sheet, layout, meta, ctx)
  dataRows(ws, sheet, layout, ctx)
  if (logoId !== null) {
    ws.addImage(logoId, {
      tl: { col: 0.2, row: 0.3 } as ExcelJS.Anchor,
      ext: {
        width: ctx.logo?.width ?? DEFAULT_LOGO_FRAME.width,
        height: ctx.logo?.height ?? DEFAULT_LOGO_FRAME.height,
      },
      editAs: 'oneCell',
    })
  }
  return ws
}

export function buildWorkbook(
  Excel: ExcelModule,
  request: ExportRequest | ResolvedRequest,
  ctx: WorkbookContext,
): ExcelJS.Workbook {
  const wb = new Excel.Workbook()
  wb.creator = 'Tavro'
  wb.created = new Date(ctx.now)
  const logoId = ctx.logo
    ? wb.addImage({
        // ExcelJS's types ask for a Node Buffer; in the browser it takes any byte array.
        buffer: ctx.logo.data as unknown as ExcelJS.Buffer,
        extension: ctx.logo.extension,
      })
    : null
  for (const sheet of request.sheets) addSheet(wb, sheet as ExportSheet, request.meta, ctx, logoId)
  return wb
}

export const XLSX_TYPE = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet'
