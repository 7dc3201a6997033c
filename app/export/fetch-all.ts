// Paging through a list for export: 500 rows a request, stopping at the size a workbook built
// in the browser still handles.
import { EXPORT_HEADER, EXPORT_MAX_ROWS, EXPORT_PAGE_SIZE } from './types'

export type ExportPage<Row> = { rows: Row[]; total?: number | null }

export type ExportPageRequest = {
  offset: number
  limit: number
  /** Must go out with the request: the service lifts its page cap for exports. */
  headers: Record<string, string>
  signal?: AbortSignal
}

export type ExportPageFn<Row> = (request: ExportPageRequest) => Promise<ExportPage<Row>>

/** The export is bigger than the browser can build; `rows` is what the server reported or what was gathered. */
export class ExportTooLargeError extends Error {
  readonly rows: number
  readonly max: number
  constructor(rows: number, max: number) {
    super(`Export of about ${rows} rows exceeds the limit of ${max}`)
    this.name = 'ExportTooLargeError'
    this.rows = rows
    this.max = max
  }
}

export type FetchAllOptions = { pageSize?: number; maxRows?: number; signal?: AbortSignal }

export async function fetchAllForExport<Row>(
  fetchPage: ExportPageFn<Row>,
  options: FetchAllOptions = {},
): Promise<Row[]> {
  const limit = options.pageSize ?? EXPORT_PAGE_SIZE
  const max = options.maxRows ?? EXPORT_MAX_ROWS
  const rows: Row[] = []
  let offset = 0
  for (;;) {
    options.signal?.throwIfAborted()
    const page = await fetchPage({ offset, limit, headers: { [EXPORT_HEADER]: '1' }, signal: options.signal })
    const total = typeof page.total === 'number' && Number.isFinite(page.total) ? page.total : null
    if (total !== null && total > max) throw new ExportTooLargeError(total, max)
    const received = Array.isArray(page.rows) ? page.rows : []
    for (const row of received) rows.push(row)
    if (received.length === 0 || (total !== null && rows.length >= total)) break
    if (rows.length > max) throw new ExportTooLargeError(rows.length, max)
    offset += received.length
  }
  if (rows.length > max) throw new ExportTooLargeError(rows.length, max)
  return rows
}
