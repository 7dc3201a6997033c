/* global window */
// Exporting 50,000 rows × 8 columns to a workbook and to CSV in Chromium: time and peak JS heap.
// Not part of `make test`. Run: node bench/export-browser.mjs   (ROWS=… to change the size)
import http from 'node:http'
import fs from 'node:fs'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import { build } from 'vite'
import { chromium } from 'playwright-core'

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..')
const ROWS = Number(process.env.ROWS ?? 50_000)
const out = path.join(repo, 'build', 'bench', 'export-browser')

await build({
  root: path.join(repo, 'bench', 'export-browser'),
  configFile: false,
  logLevel: 'warn',
  resolve: { alias: [{ find: /^@\//, replacement: `${repo}/` }] },
  build: { outDir: out, emptyOutDir: true, chunkSizeWarningLimit: 2000 },
  worker: { format: 'es' },
})

const types = { '.html': 'text/html', '.js': 'text/javascript', '.svg': 'image/svg+xml' }
const kinds = (process.env.KINDS ?? 'xlsx,xlsx-page,csv').split(',')
const results = {}
const server = http.createServer((req, res) => {
  const url = new URL(req.url ?? '/', 'http://x').pathname
  const file =
    url === '/tavro.svg'
      ? path.join(repo, 'assets/public/tavro.svg')
      : path.join(out, url === '/' ? 'index.html' : url)
  if (!file.startsWith(repo) || !fs.existsSync(file)) return res.writeHead(404).end()
  res
    .writeHead(200, { 'content-type': types[path.extname(file)] ?? 'application/octet-stream' })
    .end(fs.readFileSync(file))
})
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve))
const origin = `http://127.0.0.1:${server.address().port}`

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--enable-precise-memory-info'],
})
try {
  for (const kind of kinds) {
    // A fresh page per case, so each heap peak is its own.
    const page = await browser.newPage()
    const cdp = await page.context().newCDPSession(page)
    await cdp.send('Performance.enable')
    await page.goto(origin)
    const heap = async () =>
      (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'JSHeapUsedSize').value
    const before = await heap()
    let peak = before
    const timer = setInterval(
      () =>
        heap().then(
          (h) => (peak = Math.max(peak, h)),
          () => {},
        ),
      50,
    )
    const result = await page.evaluate(([k, n]) => window.runExport(k, n), [kind, ROWS])
    clearInterval(timer)
    peak = Math.max(peak, await heap())
    results[kind] = result
    console.log(
      `${kind.padEnd(9)} ${ROWS} rows × 8 columns in Chromium: ${result.ms} ms, ${(result.bytes / 2 ** 20).toFixed(1)} MiB file, ` +
        `peak JS heap of the page ${(peak / 2 ** 20).toFixed(0)} MiB (${(before / 2 ** 20).toFixed(0)} MiB before), ` +
        `longest wait for a frame ${result.longestFrameGapMs} ms${result.offThread ? ' (workbook in a worker)' : ''}`,
    )
    if (kind.startsWith('xlsx'))
      console.log(
        '      product wordmark rasterised to',
        await page.evaluate(() => window.logoSize('/tavro.svg')),
      )
    await page.close()
  }
} finally {
  await browser.close()
  server.close()
}
if (results.xlsx)
  console.log(`chromium-xlsx-ms ${results.xlsx.ms} frame-gap-ms ${results.xlsx.longestFrameGapMs}`)
