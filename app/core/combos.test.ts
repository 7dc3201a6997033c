import { readFileSync } from 'node:fs'
import path from 'node:path'
import { beforeAll, describe, expect, it } from 'vitest'

import { isComboRefusal, loadCore, type ComboView, type PickIn, type TavroCore } from './index'

const wasm = path.join(__dirname, '../../build/wasm/core/tavro-core-web.wasm')

let core: TavroCore

beforeAll(async () => {
  core = await loadCore({ wasmBinary: readFileSync(wasm) })
})

const sized = (id: string, sizes: [string, number][]) => ({
  id,
  sizes: sizes.map(([label, price]) => ({ label, price, is_active: true })),
})

const meal: ComboView = {
  id: '',
  price: 10000,
  slots: [
    { id: 'main', min: 1, max: 1, choices: [{ menu_item_id: 'burger', included_size_label: 'M' }] },
    { id: 'side', sort: 1, min: 1, max: 1, choices: [{ category_id: 'sides' }] },
    {
      id: 'drink',
      sort: 2,
      min: 1,
      max: 1,
      choices: [{ menu_item_id: 'cola', included_size_label: 'S', size_surcharges: [{ size_label: 'L', surcharge: 700 }] }],
    },
  ],
}

const picks: PickIn[] = [
  { slot_id: 'drink', view: { item: sized('cola', [['S', 2000], ['L', 3000]]) }, selection: { size_label: 'L' } },
  { slot_id: 'main', view: { item: sized('burger', [['S', 5000], ['M', 6000]]) } },
  { slot_id: 'side', view: { item: sized('fries', [['R', 2500]]) }, category_id: 'sides' },
]

describe('combos through the WebAssembly core', () => {
  it('quotes a meal whose part shares add up to the combo price', () => {
    const quote = core.combo_quote(meal, picks, 1n)
    if (isComboRefusal(quote)) throw new Error(`refused: ${quote.refusal}`)
    expect(quote.parts.map((p) => [p.slot_id, p.share_unit, p.surcharge_unit])).toEqual([
      ['main', 5714, 0],
      ['side', 2381, 0],
      ['drink', 1905, 700],
    ])
    expect(quote.unit_total).toBe(10700)
    expect(quote.saving_unit).toBe(800)
  })

  it('returns a slot that is short as a coded refusal', () => {
    const refused = core.combo_quote(meal, picks.slice(0, 2), 1)
    expect(isComboRefusal(refused) && refused).toEqual({ refusal: 'too_few', slot_id: 'side', min: 1, got: 0 })
  })

  it('sums the extras a combo line adds', () => {
    expect(core.combo_extras([{ quantity: 2, surcharge_unit: 300, extras_unit: 150 }])).toBe(900)
    expect(core.combo_choice_extra({ surcharge: 300, sizes: [{ label: 'L', extra: 500 }] }, 'L')).toBe(800)
  })
})
