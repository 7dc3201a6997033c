#!/usr/bin/env node
// The calendar in WebAssembly, called as the screens call it (through the module's JavaScript boundary).
// Not part of `make test`.
//
//   make wasm && node bench/calendar-wasm-bench.mjs [build/wasm/core/tavro-core.js]

import { readFileSync } from 'node:fs'
import { createRequire } from 'node:module'
import { resolve } from 'node:path'

const loader = resolve(process.argv[2] ?? 'build/wasm/core/tavro-core.js')
const createTavroCore = createRequire(import.meta.url)(loader)
const core = await createTavroCore({ wasmBinary: readFileSync(loader.replace(/\.js$/, '.wasm')) })

const utc = (y, m, d) => Date.UTC(y, m - 1, d)
function randomInstants(fromYear, toYear, n = 4096) {
  let seed = 7
  const lo = utc(fromYear, 1, 1)
  const span = utc(toYear, 1, 1) - lo
  return Array.from({ length: n }, () => {
    seed = (seed * 1103515245 + 12345) % 2147483648
    return lo + Math.floor((seed / 2147483648) * span)
  })
}
const days2025 = Array.from({ length: 365 }, (_, i) =>
  new Date(utc(2025, 1, 1 + i)).toISOString().slice(0, 10),
)
const days2150 = Array.from({ length: 365 }, (_, i) =>
  new Date(utc(2150, 1, 1 + i)).toISOString().slice(0, 10),
)
const present = randomInstants(2020, 2030)
const future = randomInstants(2100, 2200)

const cases = {
  'local_parts Africa/Cairo 2020-2030': (i) => core.local_parts('Africa/Cairo', present[i & 4095]),
  'local_parts America/New_York 2020-2030': (i) => core.local_parts('America/New_York', present[i & 4095]),
  'local_parts Africa/Cairo 2100-2200': (i) => core.local_parts('Africa/Cairo', future[i & 4095]),
  'business_date Africa/Cairo 2020-2030': (i) => core.business_date('Africa/Cairo', present[i & 4095]),
  'day_bounds Africa/Cairo 2025': (i) => core.day_bounds('Africa/Cairo', days2025[i % 365]),
  'day_bounds Africa/Cairo 2150': (i) => core.day_bounds('Africa/Cairo', days2150[i % 365]),
  'local_instant Africa/Cairo': (i) => core.local_instant('Africa/Cairo', '2025-06-01', 9, (i * 7) % 1440),
}

function measure(fn) {
  for (let i = 0; i < 20000; i++) fn(i) // warm up
  // Processor time rather than wall time: the build machine is shared, and waiting for a core is not the
  // calendar's cost.
  let runs = 0
  let sink = 0
  const started = process.cpuUsage()
  let used = 0
  while (used < 500_000) {
    for (let i = 0; i < 10000; i++) sink += fn(runs + i) ? 1 : 0
    runs += 10000
    const { user, system } = process.cpuUsage(started)
    used = user + system
  }
  if (sink < 0) console.log(sink)
  return (used * 1000) / runs
}

console.log(`Node ${process.version}, ${loader}`)
for (const [name, fn] of Object.entries(cases)) {
  console.log(`${name.padEnd(42)} ${measure(fn).toFixed(0).padStart(6)} ns per call (processor time)`)
}
