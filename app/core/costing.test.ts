import { readFileSync } from 'node:fs'
import path from 'node:path'
import { beforeAll, describe, expect, it } from 'vitest'

import { isUnitRefusal, loadCore, type TavroCore } from './index'

const wasm = path.join(__dirname, '../../build/wasm/core/tavro-core-web.wasm')

let core: TavroCore

beforeAll(async () => {
  core = await loadCore({ wasmBinary: readFileSync(wasm) })
})

describe('recipe costing through the WebAssembly core', () => {
  it('costs a recipe line by line as the item studio does', () => {
    const used = core.recipe_base_qty(250, 'ml', 'g', 0.5, 80)
    expect(used).toBe(156.25)
    const refused = core.recipe_base_qty(1, 'kg', 'ml', null, null)
    expect(isUnitRefusal(refused)).toBe(true)
    const cost = core.recipe_cost([
      { qty: 0.125, cost_per_unit: 20 },
      { qty: 0.125, cost_per_unit: 20 },
    ])
    expect(cost).toEqual({ piastres: 5, complete: true })
    expect(core.recipe_cost([{ qty: 2, cost_per_unit: 150 }, { qty: 0 }])).toEqual({ piastres: 300, complete: false })
  })

  it('gives margins and bands, with the money arguments in their documented order', () => {
    expect(core.margin(1000, 350)).toBe(0.65)
    expect(core.food_cost_band(300, 1000)).toBe('fair')
    expect(core.food_cost_band(401, 1000)).toBe('poor')
    expect(core.margin(0, 10)).toBeNull()
    expect(() => core.margin(1000.5, 10)).toThrow(new Error('expected a whole number in range'))
  })

  it('suggests receiving costs', () => {
    expect(core.unit_cost_from_total(1000, 3)).toBe(333.33333333)
    expect(core.estimate_line_total(0.35, 1.5, 'l', 'ml')).toBe(525)
    expect(core.delivery_cost(1, null, null, 1000, 3)).toBe(1000 / 3)
    expect(core.delivery_cost(1, -1, null, 1000, 3)).toEqual({ error: 'line_cost cannot be negative' })
  })
})
