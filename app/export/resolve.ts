// Turning a request's rows into plain cell values on the page, where the columns' accessors and the core's calendar
// live, so the workbook can be laid out and zipped off the page's thread. The work is cut into slices that give the
// page a frame between them.
import { cellValue, rawValue, type CellContext } from './cells'
import type { ExportRequest, ExportSheet } from './types'

export type CellRow = (number | string | null)[]

/** A sheet whose rows are the cells as written, column by column, and whose columns carry no accessor. */
export type ResolvedSheet = Omit<ExportSheet<CellRow>, 'columns'> & {
  columns: Omit<ExportSheet['columns'][number], 'accessor'>[]
}
export type ResolvedRequest = Omit<ExportRequest, 'sheets'> & { sheets: ResolvedSheet[] }

const SLICE_MS = 25

const nextFrame = () =>
  new Promise<void>((resolve) => {
    // A timer rather than an animation frame: a page in the background still gets on with it.
    setTimeout(resolve, 0)
  })

export async function resolveRequest(request: ExportRequest, ctx: CellContext): Promise<ResolvedRequest> {
  const sheets: ResolvedSheet[] = []
  let sliceStart = performance.now()
  for (const sheet of request.sheets) {
    const columns = sheet.columns.map(({ accessor: _accessor, ...rest }) => rest)
    const rows: CellRow[] = new Array(sheet.rows.length)
    for (let r = 0; r < sheet.rows.length; r++) {
      const row = sheet.rows[r]
      rows[r] = sheet.columns.map((column) => cellValue(column.type, rawValue(column, row), ctx))
      if ((r & 255) === 255 && performance.now() - sliceStart > SLICE_MS) {
        await nextFrame()
        sliceStart = performance.now()
      }
    }
    sheets.push({ ...sheet, columns, rows })
  }
  return { ...request, sheets }
}
