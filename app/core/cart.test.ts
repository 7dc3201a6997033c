import { readFileSync } from 'node:fs'
import path from 'node:path'
import { beforeAll, describe, expect, it } from 'vitest'

import { loadCore, type TavroCore } from './index'

const wasm = path.join(__dirname, '../../build/wasm/core/tavro-core-web.wasm')

let core: TavroCore

beforeAll(async () => {
  core = await loadCore({ wasmBinary: readFileSync(wasm) })
})

describe('cart figures through the WebAssembly core', () => {
  it('adds item and combo lines', () => {
    const item = { item: { quantity: 2, unit_price: 3000, addons: [{ price_modifier: 500, quantity: 2 }], optionals: [700] } }
    const combo = { combo: { quantity: 3, price: 10000, picks: [{ quantity: 1, surcharge_unit: 700, extras_unit: 300 }] } }
    expect(core.cart_line_unit(item)).toBe(4700)
    expect(core.cart_subtotal([item, combo])).toBe(9400 + 33000)
  })

  it('takes a bill discount from the typed text and refuses text that is not a number', () => {
    expect(core.bill_discount(10000, 'percentage', '0.15')).toBe(1500)
    expect(core.bill_discount(1000, 'fixed', '250.5')).toBe(251)
    expect(core.bill_discount(1000, 'fixed', '1500')).toBe(1000)
    expect(() => core.bill_discount(1000, 'fixed', '12,5')).toThrow(new Error('expected a decimal string'))
  })

  it('rounds the average ticket half up', () => {
    expect(core.average_ticket(1001, 2)).toBe(501)
    expect(core.average_ticket(-1001, 2)).toBe(-500)
    expect(core.average_ticket(5000, 0)).toBe(0)
  })
})
