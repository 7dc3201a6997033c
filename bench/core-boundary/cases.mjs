// The boundary cases, shared by the Node and the Chromium runs of bench/core-boundary.mjs: each case is called
// as a screen calls it, through the module's JavaScript functions, with the repeated argument held once
// ("held") and, for comparison, sent whole on every call ("sent").

const sized = (id, sizes) => ({
  id,
  sizes: sizes.map(([label, price]) => ({ label, price, is_active: true })),
})

export function fixtures(realisticItem) {
  const meal = {
    id: 'meal',
    price: 10000,
    slots: [
      {
        id: 'main',
        sort: 0,
        min: 1,
        max: 1,
        choices: [{ menu_item_id: 'burger', included_size_label: 'M' }],
      },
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
  return { catalog: realisticItem.catalog, selection: realisticItem.selection, meal, picks, lines }
}

// name -> [native benchmark, (core, f) -> { held, sent }]
export const cases = {
  price_line: [
    'BM_price_line_typed',
    (core, f) => {
      const catalog = core.hold(f.catalog)
      // The selection changes from call to call: a fresh object each time, as a screen builds it.
      const selection = () => ({ ...f.selection })
      return {
        held: () => core.price_line(catalog, selection()),
        sent: () => core.price_line(f.catalog, selection()),
      }
    },
  ],
  combo_quote: [
    'combo_quote_meal',
    (core, f) => {
      const meal = core.hold(f.meal)
      const picks = core.hold(f.picks)
      return {
        held: () => core.combo_quote(meal, picks, 2),
        sent: () => core.combo_quote(f.meal, f.picks, 2),
      }
    },
  ],
  'recipe_cost (20 lines)': [
    'recipe_cost_20_lines',
    (core, f) => {
      const lines = core.hold(f.lines)
      return { held: () => core.recipe_cost(lines), sent: () => core.recipe_cost(f.lines) }
    },
  ],
}

// Microseconds per call of fn, by the given clock (microseconds), over about `budget` microseconds: the mean
// over all calls, or with `fastestBatch` the time of the fastest batch of 1000 calls. A wall clock on a shared
// machine also counts the time the process waited for a processor; its fastest batch is the cost of the calls
// themselves.
export function measure(fn, clock, budget = 500_000, fastestBatch = false) {
  for (let i = 0; i < 2000; i++) fn()
  let n = 0
  let fastest = Infinity
  const start = clock()
  while (clock() - start < budget) {
    const batch = clock()
    for (let i = 0; i < 1000; i++) fn()
    fastest = Math.min(fastest, clock() - batch)
    n += 1000
  }
  return fastestBatch ? fastest / 1000 : (clock() - start) / n
}

export function runAll(core, f, clock, fastestBatch = false) {
  const calls = Object.fromEntries(Object.entries(cases).map(([name, [, make]]) => [name, make(core, f)]))
  // A first pass over every case lets the engine finish optimising the module (Chromium starts WebAssembly in
  // a baseline compiler and tiers up in the background); the second pass is the one reported.
  for (const c of Object.values(calls)) for (const fn of [c.held, c.sent]) measure(fn, clock, 200_000)
  const out = {}
  for (const [name, c] of Object.entries(calls))
    out[name] = {
      held: measure(c.held, clock, 500_000, fastestBatch),
      sent: measure(c.sent, clock, 500_000, fastestBatch),
    }
  return out
}
