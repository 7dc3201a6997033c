#!/usr/bin/env node
// What the sign-in page loads, Brotli-compressed: opens /login of dist/web in Chromium, records every
// script and stylesheet (and, separately, the computation core's WebAssembly and the fonts) it fetches, and compresses each file at quality 11.
//   npm run build && node bench/login-size.mjs [/path]
import { readFileSync } from 'node:fs'
import path from 'node:path'
import { brotliCompressSync, constants } from 'node:zlib'
import { chromium } from 'playwright-core'
import { startStaticServer } from '../scripts/serve-web.mjs'

const route = process.argv[2] ?? '/login'
const dist = path.resolve('dist/web')
const { server, url } = await startStaticServer({ dir: dist, port: 0 })
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking'],
})
const seen = new Map()
try {
  const page = await browser.newPage()
  page.on('request', (req) => {
    const type = req.resourceType()
    const file = new URL(req.url()).pathname
    if (file.endsWith('.wasm')) seen.set(file, 'wasm')
    else if (['script', 'stylesheet', 'font', 'document'].includes(type)) seen.set(file, type)
  })
  await page.goto(url + route)
  await page.waitForLoadState('networkidle')
} finally {
  await browser.close()
  server.close()
}

const rows = []
for (const [file, type] of seen) {
  const bytes = readFileSync(path.join(dist, type === 'document' ? 'index.html' : file))
  const br = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length
  rows.push({ file, type, raw: bytes.length, br })
}
rows.sort((a, b) => b.br - a.br)
const kb = (n) => (n / 1024).toFixed(1) + ' KB'
for (const r of rows)
  console.log(`${r.type.padEnd(10)} ${kb(r.raw).padStart(10)} ${kb(r.br).padStart(10)}  ${r.file}`)
const sum = (types) => rows.filter((r) => types.includes(r.type)).reduce((s, r) => s + r.br, 0)
console.log(
  `\n${route}: JavaScript + CSS + page ${kb(sum(['script', 'stylesheet', 'document']))} Brotli; ` +
    `computation core ${kb(sum(['wasm']))}; fonts ${kb(sum(['font']))}`,
)
