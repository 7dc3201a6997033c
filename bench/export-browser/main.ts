// The export benchmark's page: builds the same 50,000 × 8 request as the Node bench and exports
// it in the browser, with the ExcelJS browser build loaded on first use as in the application.
import { sheetToCsv } from '@/app/export/csv'
import { loadLogo } from '@/app/export/logo'
import { resolveRequest } from '@/app/export/resolve'
import { buildInWorker, loadExcelJs } from '@/app/export/run'
import { platformLocalParts } from '@/app/export/testing'
import type { ExportRequest } from '@/app/export/types'
import { buildWorkbook } from '@/app/export/workbook'

function request(rowCount: number): ExportRequest {
  const start = Date.UTC(2026, 0, 1)
  const rows = Array.from({ length: rowCount }, (_, i) => ({
    id: `ORD-${100000 + i}`,
    branch: i % 3 === 0 ? 'Zamalek' : 'Maadi, "Road 9"',
    paid_at: start + i * 61_000,
    items: (i % 7) + 1,
    subtotal: 1050 + (i % 997) * 25,
    discount: i % 11 === 0 ? 0.1 : 0,
    total: 1155 + (i % 997) * 25,
    paid: i % 13 !== 0,
  }))
  return {
    filename: 'Tavro-Orders',
    sheets: [
      {
        name: 'Orders',
        title: 'Orders',
        columns: [
          { key: 'id', header: 'Order', width: 14 },
          { key: 'branch', header: 'Branch', width: 24 },
          { key: 'paid_at', header: 'Paid at', type: 'dateTime' },
          { key: 'items', header: 'Items', type: 'integer', width: 10, total: true },
          { key: 'subtotal', header: 'Subtotal', type: 'money', width: 16, total: true },
          { key: 'discount', header: 'Discount', type: 'percent', width: 12 },
          { key: 'total', header: 'Total', type: 'money', width: 16, total: true },
          { key: 'paid', header: 'Paid', type: 'bool', width: 8 },
        ],
        rows,
        totals: true,
      },
    ],
  }
}

declare global {
  interface Window {
    runExport: (
      kind: 'xlsx' | 'csv' | 'xlsx-page',
      rows: number,
    ) => Promise<{ ms: number; bytes: number; longestFrameGapMs: number; offThread: boolean }>
    logoSize: (url: string) => Promise<{ width?: number; height?: number; bytes: number } | null>
  }
}

// The longest time the page went without a frame while `work` ran.
async function watchingFrames<T>(work: () => Promise<T>): Promise<{ value: T; longestGap: number }> {
  let last = performance.now()
  let longestGap = 0
  let running = true
  const tick = (now: number) => {
    longestGap = Math.max(longestGap, now - last)
    last = now
    if (running) requestAnimationFrame(tick)
  }
  requestAnimationFrame(tick)
  try {
    const value = await work()
    return { value, longestGap: Math.max(longestGap, performance.now() - last) }
  } finally {
    running = false
  }
}

window.runExport = async (kind, rows) => {
  const req = request(rows)
  // ExcelJS on the page is fetched ahead, as the page path in the application would have it by then.
  const Excel = kind === 'xlsx-page' ? await loadExcelJs() : null
  const cellContext = { timeZone: 'Africa/Cairo', localParts: platformLocalParts }
  const t0 = performance.now()
  let offThread = false
  const { value: bytes, longestGap } = await watchingFrames(async () => {
    if (kind === 'csv') return new Blob(['\uFEFF', sheetToCsv(req.sheets[0]!)]).size
    const logo = await loadLogo('/tavro.svg')
    const heading = { now: Date.now(), generatedText: 'Generated: now', totalsLabel: 'TOTALS', logo }
    if (!Excel) {
      // The application's path: cells on the page in slices, the workbook in the worker.
      const resolved = await resolveRequest(req, cellContext)
      const buffer = await buildInWorker({ request: resolved, timeZone: cellContext.timeZone, ...heading })
      if (!buffer) throw new Error('no workbook worker in this browser')
      offThread = true
      return buffer.byteLength
    }
    const wb = buildWorkbook(Excel, req, { ...cellContext, ...heading })
    return new Blob([await wb.xlsx.writeBuffer()]).size
  })
  return {
    ms: Math.round(performance.now() - t0),
    bytes,
    longestFrameGapMs: Math.round(longestGap),
    offThread,
  }
}

window.logoSize = async (url) => {
  const logo = await loadLogo(url)
  return logo && { width: logo.width, height: logo.height, bytes: logo.data.byteLength }
}
