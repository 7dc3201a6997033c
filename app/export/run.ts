// Running an export from a button: notifications, the lazy ExcelJS load, the download.
import { SaveFailedError } from '@/app/desktop/downloads'
import { sheetToCsv } from './csv'
import { ExportTooLargeError } from './fetch-all'
import { DEFAULT_LOGO_URL, loadLogo, type LogoImage } from './logo'
import { exportFileName } from './names'
import type { ExportRequest, LocalPartsFn } from './types'
import { resolveRequest } from './resolve'
import { buildWorkbook, XLSX_TYPE, type ExcelModule } from './workbook'
import type { WorkbookAnswer, WorkbookJob, WorkbookMessage } from './workbook.worker'

export type Translate = (key: string, options?: Record<string, unknown>) => string

/** Where a file went, when the saver can tell (the desktop program can; a browser cannot). */
export type SavedDownload = { name: string; folder: string; reveal?: () => void }

export type NoticeDetails = { description?: string; action?: { label: string; onClick: () => void } }

export type Notifier = {
  /** Shows a lasting progress notice; the answer identifies it for the result to replace. */
  loading: (text: string) => string | number
  success: (text: string, id?: string | number, details?: NoticeDetails) => void
  error: (text: string, id?: string | number) => void
}

export type ExportEnv = {
  t: Translate
  notify: Notifier
  timeZone: string
  localParts: LocalPartsFn
  /** The export moment's date and time in the business zone, as shown on screen. */
  formatDateTime: (instantMs: number) => string
  /** Digit grouping of the interface's locale, for the size message. */
  formatNumber: (n: number) => string
  now?: () => number
  loadExcel?: () => Promise<ExcelModule>
  loadLogo?: (url: string) => Promise<LogoImage | null>
  /** Saves the file; may answer where it went, and fails (rejects) when it could not be saved. */
  download?: (blob: Blob, fileName: string) => void | Promise<SavedDownload | void>
  /** The message for a failed request (the API client's), when it has one. */
  describeError?: (error: unknown) => string | undefined
  /**
   * Lays out and zips a workbook off the page's thread (answers the file's bytes), or answers null where no worker
   * can be started, and the page builds it itself. Defaults to the bundled worker wherever workers exist.
   */
  buildOffThread?: (job: WorkbookJob) => Promise<ArrayBuffer | null>
}

/** A request, or the work of gathering one (fetching every page) shown under "Gathering data…". */
export type ExportSource = ExportRequest | (() => ExportRequest | Promise<ExportRequest>)

let excelPromise: Promise<ExcelModule> | null = null

/** ExcelJS is large; it is fetched the first time someone exports and kept afterwards. */
export function loadExcelJs(): Promise<ExcelModule> {
  excelPromise ??= import('exceljs').then(
    (m) => ((m as { default?: ExcelModule }).default ?? m) as ExcelModule,
  )
  // A failed load (offline for a moment) must not poison every later export.
  excelPromise.catch(() => {
    excelPromise = null
  })
  return excelPromise
}

/** Downloads a blob under a name; the object address is released after a minute. */
export function downloadBlob(blob: Blob, fileName: string): void {
  const url = URL.createObjectURL(blob)
  const a = document.createElement('a')
  a.href = url
  a.download = fileName
  a.rel = 'noopener'
  a.style.display = 'none'
  document.body.appendChild(a)
  a.click()
  a.remove()
  setTimeout(() => URL.revokeObjectURL(url), 60_000)
}

/** Text in its own direction (first strong character) inside a sentence of either direction. */
const isolate = (text: string) => `\u2068${text}\u2069`

export function totalRows(request: ExportRequest): number {
  return request.sheets.reduce((n, s) => n + s.rows.length, 0)
}

/** The business date of the export moment, "YYYY-MM-DD". */
export function exportDay(env: Pick<ExportEnv, 'localParts' | 'timeZone'>, now: number): string {
  return env.localParts(now, env.timeZone).date
}

export function exportErrorMessage(
  error: unknown,
  env: Pick<ExportEnv, 't' | 'formatNumber' | 'describeError'>,
): string {
  if (error instanceof ExportTooLargeError) {
    return env.t('export.tooLarge', {
      rows: env.formatNumber(error.rows),
      max: env.formatNumber(error.max),
      defaultValue:
        'That is about {{rows}} rows, and a spreadsheet built in the browser tops out around {{max}}. Narrow the dates or the branch and try again.',
    })
  }
  if (error instanceof SaveFailedError && error.folder) {
    return env.t('desktop.saveFailed', {
      folder: isolate(error.folder),
      defaultValue: 'Export failed: the file could not be saved in {{folder}}.',
    })
  }
  return env.describeError?.(error) ?? env.t('export.failed', { defaultValue: 'Export failed' })
}

async function runExport(
  source: ExportSource,
  env: ExportEnv,
  build: (request: ExportRequest, now: number) => Promise<{ blob: Blob; fileName: string; rows: number }>,
): Promise<boolean> {
  let request: ExportRequest | null = typeof source === 'function' ? null : source
  if (request && totalRows(request) === 0) {
    env.notify.error(env.t('export.nothing', { defaultValue: 'Nothing to export' }))
    return false
  }
  const id = env.notify.loading(env.t('export.gathering', { defaultValue: 'Gathering data…' }))
  try {
    if (!request) request = await (source as () => ExportRequest | Promise<ExportRequest>)()
    if (totalRows(request) === 0) {
      env.notify.error(env.t('export.nothing', { defaultValue: 'Nothing to export' }), id)
      return false
    }
    const now = (env.now ?? Date.now)()
    const { blob, fileName, rows } = await build(request, now)
    const saved = await (env.download ?? downloadBlob)(blob, fileName)
    const text = env.t('export.exported', { count: rows, defaultValue: 'Exported {{count}} rows' })
    if (saved) {
      env.notify.success(text, id, {
        // The name and the folder keep their own left-to-right order inside an Arabic sentence.
        description: env.t('desktop.savedIn', {
          name: isolate(saved.name),
          folder: isolate(saved.folder),
          defaultValue: '{{name}} is saved in {{folder}}',
        }),
        ...(saved.reveal
          ? {
              action: {
                label: env.t('desktop.showInFolder', { defaultValue: 'Show in folder' }),
                onClick: saved.reveal,
              },
            }
          : {}),
      })
    } else {
      env.notify.success(text, id)
    }
    return true
  } catch (error) {
    console.error('Excel export failed', error)
    env.notify.error(exportErrorMessage(error, env), id)
    return false
  }
}

/**
 * The bundled workbook worker, one per export. Answers null when no worker can be started here (a test's page, a
 * web view without module workers): the page then builds the workbook itself. A worker that starts and then fails
 * is an export failure.
 */
export async function buildInWorker(job: WorkbookJob): Promise<ArrayBuffer | null> {
  let worker: Worker
  try {
    if (typeof Worker === 'undefined') return null
    worker = new Worker(new URL('./workbook.worker.ts', import.meta.url), {
      type: 'module',
      name: 'workbook',
    })
  } catch {
    return null
  }
  const answer = new Promise<ArrayBuffer | null>((resolve, reject) => {
    worker.onmessage = (event: MessageEvent<WorkbookAnswer>) => {
      worker.terminate()
      if (event.data.ok) resolve(event.data.buffer)
      else reject(new Error(event.data.message))
    }
    // The script itself could not be loaded or run (for example a policy that refuses it): build on the page.
    worker.onerror = (event) => {
      event.preventDefault()
      worker.terminate()
      resolve(null)
    }
  })
  const post = (message: WorkbookMessage) => worker.postMessage(message)
  post({
    kind: 'job',
    job: { ...job, request: { ...job.request, sheets: job.request.sheets.map((s) => ({ ...s, rows: [] })) } },
  })
  for (const [index, sheet] of job.request.sheets.entries()) {
    for (let at = 0; at < sheet.rows.length; at += ROWS_PER_MESSAGE) {
      post({ kind: 'rows', sheet: index, rows: sheet.rows.slice(at, at + ROWS_PER_MESSAGE) })
      await new Promise((resolve) => setTimeout(resolve, 0))
    }
  }
  post({ kind: 'build' })
  return answer
}

/** Rows per message to the workbook worker: each copy stays well under a frame. */
const ROWS_PER_MESSAGE = 1_000

/** Builds the workbook and downloads it. Answers whether a file was saved. */
export function exportWorkbook(source: ExportSource, env: ExportEnv): Promise<boolean> {
  return runExport(source, env, async (request, now) => {
    const generatedText = `${env.t('export.generated', { defaultValue: 'Generated' })}: ${env.formatDateTime(now)}`
    const totalsLabel = env.t('export.totals', { defaultValue: 'TOTALS' })
    // The logo is drawn on the page (an SVG needs a canvas) and handed over as bytes.
    const logo = await (env.loadLogo ?? loadLogo)(request.logoUrl || DEFAULT_LOGO_URL)
    const offThread = env.buildOffThread ?? (env.loadExcel ? null : buildInWorker)
    let buffer: ArrayBuffer | Uint8Array | null = null
    if (offThread) {
      // The accessors and the core's calendar stay on the page: the rows go over as cell values.
      const resolved = await resolveRequest(request, { timeZone: env.timeZone, localParts: env.localParts })
      buffer = await offThread({
        request: resolved,
        timeZone: env.timeZone,
        now,
        generatedText,
        totalsLabel,
        logo,
      })
    }
    if (!buffer) {
      const Excel = await (env.loadExcel ?? loadExcelJs)()
      const wb = buildWorkbook(Excel, request, {
        timeZone: env.timeZone,
        localParts: env.localParts,
        now,
        generatedText,
        totalsLabel,
        logo,
      })
      buffer = (await wb.xlsx.writeBuffer()) as ArrayBuffer
    }
    return {
      blob: new Blob([buffer], { type: XLSX_TYPE }),
      fileName: exportFileName(request.filename, exportDay(env, now), 'xlsx'),
      rows: totalRows(request),
    }
  })
}

// Excel opens a UTF-8 CSV as the local code page unless it starts with a byte-order mark,
// which would garble every Arabic name.
const BOM = '\uFEFF'

/** Writes the first sheet as CSV and downloads it. Answers whether a file was saved. */
export function exportCsv(source: ExportSource, env: ExportEnv): Promise<boolean> {
  return runExport(source, env, async (request, now) => {
    if (request.sheets.length > 1)
      console.warn(`CSV export writes only the first of ${request.sheets.length} sheets`)
    const first = request.sheets[0]!
    return {
      blob: new Blob([BOM, sheetToCsv(first)], { type: 'text/csv;charset=utf-8' }),
      fileName: exportFileName(request.filename, exportDay(env, now), 'csv'),
      rows: first.rows.length,
    }
  })
}
