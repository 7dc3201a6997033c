#!/usr/bin/env node
// combo_quote (a three-slot meal) and recipe_cost (20 lines) in WebAssembly, called as the screens call them:
// through the module's JavaScript boundary, arguments as plain objects. Not part of `make test`.
//
//   make wasm && node bench/combos-costing-wasm-bench.mjs [build/wasm/core/tavro-core.js]

import { readFileSync } from 'node:fs'
import { createRequire } from 'node:module'
import { resolve } from 'node:path'

const loader = resolve(process.argv[2] ?? 'build/wasm/core/tavro-core.js')
const createTavroCore = createRequire(import.meta.url)(loader)
const core = await createTavroCore({ wasmBinary: readFileSync(loader.replace(/\.js$/, '.wasm')) })

const sized = (id, sizes) => ({
  id,
  sizes: sizes.map(([label, price]) => ({ label, price, is_active: true })),
})
const meal = {
  id: 'meal',
  price: 10000,
  slots: [
    { id: 'main', sort: 0, min: 1, max: 1, choices: [{ menu_item_id: 'burger', included_size_label: 'M' }] },
    { id: 'side', sort: 1, min: 1, max: 1, choices: [{ category_id: 'sides' }] },
    {
      id: 'drink',
      sort: 2,
      min: 1,
      max: 1,
      choices: [
        {
          menu_item_id: 'cola',
          included_size_label: 'S',
          size_surcharges: [{ size_label: 'L', surcharge: 700 }],
        },
      ],
    },
  ],
}
const picks = [
  {
    slot_id: 'drink',
    view: {
      item: sized('cola', [
        ['S', 2000],
        ['M', 2500],
        ['L', 3000],
      ]),
      options: [{ id: 'syrup', name: 'Syrup', kind: 'extra', price: 150 }],
    },
    selection: { size_label: 'L', options: [{ id: 'syrup' }] },
  },
  {
    slot_id: 'main',
    view: {
      item: sized('burger', [
        ['S', 5000],
        ['M', 6000],
        ['L', 7000],
      ]),
    },
  },
  {
    slot_id: 'side',
    view: {
      item: sized('fries', [
        ['R', 2500],
        ['L', 3200],
      ]),
    },
    category_id: 'sides',
  },
]
const lines = Array.from({ length: 20 }, (_, i) => ({
  qty: 0.125 + 0.037 * i,
  cost_per_unit: 12.5 + 3.35 * i,
}))

const cases = {
  'combo_quote (3-slot meal)': () => core.combo_quote(meal, picks, 2),
  'recipe_cost (20 lines)': () => core.recipe_cost(lines),
  line_cost: () => core.line_cost(0.5005, 1000),
}

// CPU time of this process rather than wall time: the build machine is shared, and the figures should not move
// with the load of other work.
const cpuMicros = () => {
  const u = process.cpuUsage()
  return u.user + u.system
}
for (const [name, fn] of Object.entries(cases)) {
  for (let i = 0; i < 2000; i++) fn() // warm up
  let n = 0
  const start = cpuMicros()
  while (cpuMicros() - start < 1_000_000) {
    for (let i = 0; i < 1000; i++) fn()
    n += 1000
  }
  console.log(`${name.padEnd(28)} ${((cpuMicros() - start) / n).toFixed(2)} µs/call (CPU)`)
}
