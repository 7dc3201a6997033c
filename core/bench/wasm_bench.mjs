#!/usr/bin/env node
// unit_price and price_line through the WebAssembly build in Node, boundary crossing included: the arguments
// are plain JS values walked and copied in on every call, the result decoded back into JS values.
//   node core/bench/wasm_bench.mjs [build/wasm/core/tavro-core.js]

import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const js = process.argv[2] ?? join(here, '../../build/wasm/core/tavro-core.js');
const core = await createRequire(import.meta.url)(js)({ wasmBinary: readFileSync(js.replace(/\.js$/, '.wasm')) });
const { catalog, selection, size_label } = JSON.parse(readFileSync(join(here, 'realistic_item.json'), 'utf8'));

// Per call: wall time, and the process's CPU time (what Google Benchmark's CPU column reports), which a busy
// shared machine inflates far less than wall time.
function bench(name, fn) {
  for (let i = 0; i < 20000; i++) fn(); // warm up the JIT and the module's buffers
  const wall = [];
  const cpu = [];
  for (let r = 0; r < 7; r++) {
    const n = 20000;
    const c0 = process.cpuUsage();
    const t0 = process.hrtime.bigint();
    for (let i = 0; i < n; i++) fn();
    const t1 = process.hrtime.bigint();
    const c1 = process.cpuUsage(c0);
    wall.push(Number(t1 - t0) / n / 1000);
    cpu.push((c1.user + c1.system) / n);
  }
  wall.sort((a, b) => a - b);
  cpu.sort((a, b) => a - b);
  console.log(
    `${name.padEnd(34)} wall median ${wall[3].toFixed(2)} µs, best ${wall[0].toFixed(2)} µs;` +
      ` cpu median ${cpu[3].toFixed(2)} µs, best ${cpu[0].toFixed(2)} µs`,
  );
}

const item = catalog.item;
console.log(`unit_price -> ${core.unit_price(item, size_label)}, price_line -> option_total ${core.price_line(catalog, selection).option_total}`);
bench('unit_price (item, "L")', () => core.unit_price(item, size_label));
bench('price_line (catalog, selection)', () => core.price_line(catalog, selection));
bench('convert (1.5, "kg", "g")', () => core.convert(1.5, 'kg', 'g'));
// A yardstick from the same run: V8's native JSON.stringify of the same item.
bench('(yardstick) JSON.stringify(item)', () => JSON.stringify(item));
