// Exporting 50,000 rows × 8 columns to a workbook and to CSV: time and peak memory.
// Not part of `make test`. Run: node bench/export-bench.mjs
// Each case runs in a fresh Node process so its peak resident memory is its own.
import { execFileSync } from 'node:child_process'
import { fileURLToPath } from 'node:url'
import path from 'node:path'

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..')
const ROWS = Number(process.env.ROWS ?? 50_000)

async function load(file) {
  const { runnerImport } = await import('vite')
  return (await runnerImport(path.join(repo, file), { root: repo, configFile: false, logLevel: 'silent' }))
    .module
}

function request(localParts) {
  const start = Date.UTC(2026, 0, 1)
  const rows = Array.from({ length: ROWS }, (_, i) => ({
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
    meta: 'All branches',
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
    localParts,
  }
}

async function runCase(kind) {
  const { platformLocalParts } = await load('app/export/testing.ts')
  const { buildWorkbook } = await load('app/export/workbook.ts')
  const { sheetToCsv } = await load('app/export/csv.ts')
  const ExcelJS = (await import('exceljs')).default
  // The calendar's wall clock for Cairo; the core's own is swapped in by the app, this bench
  // measures the workbook side, so the platform's tz data stands in (its cost is included).
  const req = request(platformLocalParts)
  const baseline = process.memoryUsage().rss
  const t0 = performance.now()
  let bytes
  if (kind === 'xlsx') {
    const wb = buildWorkbook(ExcelJS, req, {
      timeZone: 'Africa/Cairo',
      localParts: platformLocalParts,
      now: Date.now(),
      generatedText: 'Generated: now',
      totalsLabel: 'TOTALS',
      logo: null,
    })
    const t1 = performance.now()
    bytes = (await wb.xlsx.writeBuffer()).byteLength
    process.stderr.write(
      `  layout ${(t1 - t0).toFixed(0)} ms, zip ${(performance.now() - t1).toFixed(0)} ms\n`,
    )
  } else {
    bytes = Buffer.byteLength(sheetToCsv(req.sheets[0]))
  }
  const ms = performance.now() - t0
  const peak = process.resourceUsage().maxRSS * 1024
  console.log(
    JSON.stringify({
      kind,
      rows: ROWS,
      ms: Math.round(ms),
      bytes,
      baselineMiB: +(baseline / 2 ** 20).toFixed(0),
      peakMiB: +(peak / 2 ** 20).toFixed(0),
    }),
  )
}

if (process.argv[2]) {
  await runCase(process.argv[2])
} else {
  for (const kind of (process.env.KINDS ?? 'xlsx,csv').split(',')) {
    const out = execFileSync(process.execPath, [fileURLToPath(import.meta.url), kind], {
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'inherit'],
    })
    const r = JSON.parse(out.trim().split('\n').at(-1))
    console.log(
      `${r.kind.padEnd(5)} ${r.rows} rows × 8 columns: ${r.ms} ms, ${(r.bytes / 2 ** 20).toFixed(1)} MiB file, ` +
        `peak RSS ${r.peakMiB} MiB (${r.baselineMiB} MiB before the export)`,
    )
    if (r.kind === 'xlsx') console.log(`node-xlsx-ms ${r.ms}`)
  }
}
