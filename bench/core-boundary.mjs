#!/usr/bin/env node
// The cost of crossing the core's WebAssembly boundary, against the native typed call, measured in one run:
// price_line (a realistic item, its catalogue held), combo_quote (a three-slot meal) and recipe_cost (20 lines),
// in Node and in Chromium. Not part of `make test`.
//
//   make native wasm && node bench/core-boundary.mjs
//
// Native figures are Google Benchmark's CPU time of the typed operation alone (build/native: tavro_core_bench,
// bench/tavro-bench-combos, bench/tavro-bench-costing). Node figures are this process's CPU time per call;
// Chromium's are wall time (the page has no processor clock) of the fastest batch of 1000 calls. The build machine is shared: compare the ratios of
// one run, not figures across runs.

import { execFileSync } from 'node:child_process'
import fs from 'node:fs'
import http from 'node:http'
import { createRequire } from 'node:module'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import { chromium } from 'playwright-core'

import { cases, fixtures, runAll } from './core-boundary/cases.mjs'

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..')
const native = path.join(repo, 'build/native')
const wasm = path.join(repo, 'build/wasm/core')
const itemFile = path.join(repo, 'core/bench/realistic_item.json')
const item = JSON.parse(fs.readFileSync(itemFile, 'utf8'))

// ---- native -----------------------------------------------------------------------------------------
function nativeMicros() {
  const programs = [
    path.join(native, 'core/tavro_core_bench'),
    path.join(native, 'bench/tavro-bench-combos'),
    path.join(native, 'bench/tavro-bench-costing'),
  ]
  const wanted = Object.values(cases).map(([name]) => name)
  const out = {}
  for (const program of programs) {
    if (!fs.existsSync(program)) throw new Error(`${program} is missing: build the native tree first`)
    const json = execFileSync(
      program,
      [`--benchmark_filter=^(${wanted.join('|')})$`, '--benchmark_format=json', '--benchmark_min_time=0.3'],
      { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] },
    )
    for (const b of JSON.parse(json).benchmarks) {
      const scale = { ns: 1e-3, us: 1, ms: 1e3 }[b.time_unit]
      out[b.name] = b.cpu_time * scale
    }
  }
  return out
}

// ---- Node ---------------------------------------------------------------------------------------------
async function nodeMicros() {
  const create = createRequire(import.meta.url)(path.join(wasm, 'tavro-core.js'))
  const core = await create({ wasmBinary: fs.readFileSync(path.join(wasm, 'tavro-core.wasm')) })
  const clock = () => {
    const u = process.cpuUsage()
    return u.user + u.system
  }
  return runAll(core, fixtures(item), clock)
}

// ---- Chromium -----------------------------------------------------------------------------------------
async function chromiumMicros() {
  const files = {
    '/': path.join(repo, 'bench/core-boundary/index.html'),
    '/cases.mjs': path.join(repo, 'bench/core-boundary/cases.mjs'),
    '/realistic_item.json': itemFile,
    '/wasm/tavro-core-web.mjs': path.join(wasm, 'tavro-core-web.mjs'),
    '/wasm/tavro-core-web.wasm': path.join(wasm, 'tavro-core-web.wasm'),
  }
  const types = {
    '.html': 'text/html',
    '.mjs': 'text/javascript',
    '.json': 'application/json',
    '.wasm': 'application/wasm',
  }
  const server = http.createServer((req, res) => {
    const file = files[new URL(req.url ?? '/', 'http://x').pathname]
    if (!file) return res.writeHead(404).end()
    res.writeHead(200, { 'content-type': types[path.extname(file)] }).end(fs.readFileSync(file))
  })
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve))
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu'],
  })
  try {
    const page = await browser.newPage()
    await page.goto(`http://127.0.0.1:${server.address().port}/`)
    await page.waitForFunction(() => globalThis.benchResult, null, { timeout: 120_000, polling: 500 })
    return await page.evaluate(() => globalThis.benchResult)
  } finally {
    await browser.close()
    server.close()
  }
}

const base = nativeMicros()
const runs = { Node: await nodeMicros(), Chromium: await chromiumMicros() }

const fmt = (us) => `${us.toFixed(2)} µs`
console.log('case                     native typed   where      held (ratio)          sent whole (ratio)')
for (const [name, [nativeName]] of Object.entries(cases)) {
  const n = base[nativeName]
  for (const [where, r] of Object.entries(runs)) {
    const { held, sent } = r[name]
    console.log(
      `${name.padEnd(24)} ${fmt(n).padStart(12)}   ${where.padEnd(9)}  ${`${fmt(held)} (${(held / n).toFixed(1)}×)`.padEnd(20)}  ${fmt(sent)} (${(sent / n).toFixed(1)}×)`,
    )
  }
}
