import { readFileSync } from 'node:fs'
import path from 'node:path'
import { beforeAll, describe, expect, it } from 'vitest'

import {
  coreOperationNames,
  describeCore,
  hold,
  isPriceError,
  isUnitRefusal,
  loadCore,
  release,
  type TavroCore,
} from './index'

const wasm = path.join(__dirname, '../../build/wasm/core/tavro-core-web.wasm')

let core: TavroCore

beforeAll(async () => {
  core = await loadCore({ wasmBinary: readFileSync(wasm) })
})

describe('the computation core wrapper', () => {
  it('loads once and hands back the same operations', async () => {
    expect(await loadCore()).toBe(core)
  })

  it('prices an item at a size and returns coded refusals as values', () => {
    const item = {
      id: 'tea',
      sizes: [
        { label: 'S', price: 1500, is_active: true },
        { label: 'M', price: 1800n, is_active: true },
      ],
    }
    expect(core.unit_price(item, 'M')).toBe(1800)
    const refused = core.unit_price({ id: 'tea', sizes: [] })
    expect(isPriceError(refused) && refused.error).toBe('no_priced_size')
  })

  it('raises structured-input refusals as errors with the refusal text', () => {
    expect(() => core.unit_price({ id: 'tea', sizes: [{ label: 'S', price: 1.5, is_active: true }] })).toThrow(
      new Error("invalid SizeView: field 'price' expects a whole number in range"),
    )
  })

  it('converts units and tells a refusal from a number', () => {
    expect(core.convert(1.5, 'kg', 'g')).toBe(1500)
    const refused = core.convert(1, 'kg', 'ml')
    expect(isUnitRefusal(refused) && refused.error).toBe(
      "Cannot convert 'kg' to 'ml': incompatible unit families (mass vs volume)",
    )
    expect(core.quantity_dec(0.5005)).toBe(0.501)
  })

  it('has one typed operation for every operation of the core, and none the core lacks', () => {
    const inCore = describeCore()
      .operations.map((op) => op.name)
      .sort()
    expect(Object.keys(core).sort()).toEqual(inCore)
    // The generated list is the core's own: a stale generation fails here.
    expect([...coreOperationNames].sort()).toEqual(inCore)
  })

  it('answers the same for a held catalogue as for the catalogue itself', () => {
    const catalog = {
      item: { id: 'latte', sizes: [{ label: 'M', price: 4500, is_active: true }] },
      options: [{ id: 'oat', name: 'Oat', kind: 'milk_type', price: 500 }],
    }
    const selection = { size_label: 'M', options: [{ id: 'oat' }] }
    const held = hold(catalog)
    try {
      const direct = core.price_line(catalog, selection)
      expect(core.price_line(held, selection)).toEqual(direct)
      expect(core.price_line(held, { ...selection, options: [{ id: 'soy' }] })).toEqual({
        error: 'unknown_option',
        id: 'soy',
      })
    } finally {
      release(held)
    }
    expect(() => core.price_line(held, selection)).toThrow('a held value was used after it was released')
  })

  it('decodes each result afresh when a remembered place of the last result now holds something else', () => {
    // The decoder keeps, per place in an operation's result, the last text and field names it met: texts of one
    // length that differ, lists that shrink and grow, and a refusal record in place of a priced line must all
    // come through as they are.
    const catalog = {
      item: { id: 'latte', sizes: [{ label: 'M', price: 4500, is_active: true }] },
      options: [
        { id: 'oat', name: 'Oat', kind: 'extra', price: 500 },
        { id: 'soy', name: 'Soy', kind: 'extra', price: 600 },
        { id: 'rye', name: 'Rye', kind: 'extra', price: 700 },
      ],
    }
    const rounds: string[][] = [['oat', 'rye'], ['soy'], ['rye', 'soy', 'oat'], [], ['nut'], ['soy', 'oat']]
    for (const ids of [...rounds, ...rounds]) {
      const line = core.price_line(catalog, { size_label: 'M', options: ids.map((id) => ({ id })) })
      if (ids[0] === 'nut') {
        expect(line).toEqual({ error: 'unknown_option', id: 'nut' })
        continue
      }
      if (!('options' in line)) throw new Error(`unexpected refusal ${JSON.stringify(line)}`)
      expect(line.options.map((o) => [o.id, o.unit_price])).toEqual(
        ids.map((id) => [id, { oat: 500, soy: 600, rye: 700 }[id]]),
      )
    }
  })
})
