/// <reference lib="webworker" />
// Lays out and zips a workbook off the page's thread. The page sends a request whose rows are already cell values
// (resolve.ts), the heading texts and the logo's bytes; the answer is the file's bytes.
import ExcelJS from 'exceljs'
import type { LogoImage } from './logo'
import type { ResolvedRequest } from './resolve'
import { buildWorkbook, type ExcelModule } from './workbook'

export type WorkbookJob = {
  request: ResolvedRequest
  timeZone: string
  now: number
  generatedText: string
  totalsLabel: string
  logo: LogoImage | null
}

export type WorkbookAnswer = { ok: true; buffer: ArrayBuffer } | { ok: false; message: string }

/**
 * What the page posts: the job with its sheets' rows left empty, then the rows in slices (so no single copy holds
 * the page up), then the word to build.
 */
export type WorkbookMessage =
  | { kind: 'job'; job: WorkbookJob }
  | { kind: 'rows'; sheet: number; rows: ResolvedRequest['sheets'][number]['rows'] }
  | { kind: 'build' }

const scope = self as unknown as DedicatedWorkerGlobalScope
const Excel = ((ExcelJS as { default?: ExcelModule }).default ?? ExcelJS) as ExcelModule

let job: WorkbookJob | null = null

scope.onmessage = async (event: MessageEvent<WorkbookMessage>) => {
  const message = event.data
  if (message.kind === 'job') {
    job = message.job
    return
  }
  if (!job) return
  if (message.kind === 'rows') {
    const rows = job.request.sheets[message.sheet]!.rows
    for (const row of message.rows) rows.push(row)
    return
  }
  try {
    const wb = buildWorkbook(Excel, job.request, {
      timeZone: job.timeZone,
      // Dates arrive as serials already; the calendar is never asked here.
      localParts: () => {
        throw new Error('the workbook worker has no calendar')
      },
      now: job.now,
      generatedText: job.generatedText,
      totalsLabel: job.totalsLabel,
      logo: job.logo,
      resolved: true,
    })
    const bytes = await wb.xlsx.writeBuffer()
    const buffer = bytes instanceof ArrayBuffer ? bytes : new Uint8Array(bytes as ArrayLike<number>).buffer
    scope.postMessage({ ok: true, buffer } satisfies WorkbookAnswer, [buffer])
  } catch (error) {
    scope.postMessage({
      ok: false,
      message: String((error as Error)?.message ?? error),
    } satisfies WorkbookAnswer)
  }
}
