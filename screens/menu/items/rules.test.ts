import { readFileSync } from 'node:fs'
import path from 'node:path'
import { beforeAll, describe, expect, it } from 'vitest'

import { loadCore } from '@/app/core'

import {
  availabilityStep,
  defaultMapping,
  mergeAddonGroups,
  parsePastedRows,
  readPasteRow,
  runLimited,
  scaleRows,
  type RecipeRow,
} from './rules'

beforeAll(async () => {
  await loadCore({
    wasmBinary: readFileSync(path.join(__dirname, '../../../build/wasm/core/tavro-core-web.wasm')),
  })
})

describe('pasted rows', () => {
  const categories = [
    { id: 'c1', name: 'Hot coffee' },
    { id: 'c2', name: 'Bakery' },
  ]

  it('splits every line on tabs when any line has one, else on commas, without blank lines', () => {
    expect(parsePastedRows('Latte\t55,5\tHot coffee\r\n\nMocha, 60')).toEqual([
      ['Latte', '55,5', 'Hot coffee'],
      ['Mocha, 60'],
    ])
    expect(parsePastedRows('Latte, 55 , Hot coffee\n  \nMocha,60')).toEqual([
      ['Latte', '55', 'Hot coffee'],
      ['Mocha', '60'],
    ])
  })

  it.each([
    [['Latte', '12.345', 'hot coffee '], { base_price: 1235, category_id: 'c1', problem: null }],
    [['Latte', '-1', 'Bakery'], { problem: 'invalidPrice' }],
    [['Latte', 'abc'], { problem: 'invalidPrice' }],
    [['', '10'], { problem: 'nameRequired' }],
    [['Latte', '10', 'Drinks'], { problem: 'categoryMismatch' }],
    [
      ['Croissant', '40', 'BAKERY', 'Fresh daily'],
      { base_price: 4000, category_id: 'c2', description: 'Fresh daily' },
    ],
  ])('reads %j', (cells, expected) => {
    expect(readPasteRow(cells, defaultMapping(cells.length), categories)).toMatchObject(expected)
  })

  it('creates four at a time and hands back the failures for "Retry failed"', async () => {
    let running = 0
    let most = 0
    const failed = await runLimited([1, 2, 3, 4, 5, 6, 7], 4, async (n) => {
      running++
      most = Math.max(most, running)
      await new Promise((r) => setTimeout(r, 5))
      running--
      if (n % 3 === 0) throw new Error('refused')
    })
    expect(most).toBe(4)
    expect(failed.sort()).toEqual([3, 6])
  })
})

describe('availability at a branch', () => {
  it.each([
    [
      'an add-on switched on whose override only hid it loses the override',
      { price_override: null, is_available: false },
      true,
      false,
      { kind: 'delete' },
    ],
    [
      'an add-on switched on with a branch price keeps the price',
      { price_override: 1500, is_available: false },
      true,
      false,
      { kind: 'put', price: 1500, is_available: null },
    ],
    [
      'switching off keeps the branch price and hides',
      { price_override: 1500, is_available: true },
      false,
      true,
      { kind: 'put', price: 1500, is_available: false },
    ],
    ['a size without any override is left alone when switched on', undefined, true, true, { kind: 'leave' }],
    [
      'a size without an override is hidden when switched off',
      undefined,
      false,
      true,
      { kind: 'put', price: null, is_available: false },
    ],
  ] as const)('%s', (_name, current, on, isSize, expected) => {
    expect(availabilityStep(current, on, isSize)).toEqual(expected)
  })
})

describe('add-on groups of an item', () => {
  const groups = [
    {
      id: 'g-milk',
      name: 'Milk',
      legacy_addon_type: 'milk_type',
      options: [{ id: 'oat' }, { id: 'almond' }],
    },
    { id: 'g-shots', name: 'Extra shot', legacy_addon_type: 'extra', options: [{ id: 'shot' }] },
    { id: 'g-syrup', name: 'Syrups', legacy_addon_type: 'extra', options: [{ id: 'vanilla' }] },
    { id: 'g-temp', name: 'Temperature', legacy_addon_type: null, options: [{ id: 'hot' }, { id: 'iced' }] },
  ]
  const addons = [
    { id: 'oat', addon_type: 'milk_type' },
    { id: 'almond', addon_type: 'milk_type' },
    { id: 'shot', addon_type: 'extra' },
    { id: 'vanilla', addon_type: 'extra' },
    { id: 'sprinkles', addon_type: 'topping_type' },
  ]

  it('keeps the other groups and places each add-on under the group that holds it', () => {
    const current = [
      { group_id: 'g-temp', sort: 0, included_option_ids: ['hot'] },
      { group_id: 'g-milk', sort: 1, included_option_ids: ['oat', 'almond'] },
    ]
    const { groups: body, unmatchedTypes } = mergeAddonGroups(current, groups, addons, [
      'oat',
      'shot',
      'vanilla',
      'sprinkles',
    ])
    expect(body).toEqual([
      { group_id: 'g-temp', sort: 0, included_option_ids: ['hot'] },
      { group_id: 'g-milk', sort: 1, included_option_ids: ['oat'] },
      { group_id: 'g-shots', sort: 2, included_option_ids: ['shot'] },
      { group_id: 'g-syrup', sort: 3, included_option_ids: ['vanilla'] },
    ])
    expect(unmatchedTypes).toEqual(['topping_type'])
  })

  it('drops an add-on group none of whose add-ons stays chosen', () => {
    const { groups: body } = mergeAddonGroups(
      [{ group_id: 'g-milk', included_option_ids: null }],
      groups,
      addons,
      [],
    )
    expect(body).toEqual([])
  })
})

describe('recipe scaling', () => {
  const rows: RecipeRow[] = [
    { size_label: 'S', ingredient_id: 'beans', name: 'Beans', unit: 'g', quantity: 18 },
    { size_label: 'S', ingredient_id: 'milk', name: 'Milk', unit: 'ml', quantity: 0.125 },
    { size_label: 'L', ingredient_id: 'beans', name: 'Beans', unit: 'g', quantity: 99 },
  ]

  it('copies the first size to the others, scaled, and drops their own rows', () => {
    const out = scaleRows(rows, 'S', { M: '', L: '2' }, ['S', 'M', 'L'])
    expect(out.filter((r) => r.size_label === 'L').map((r) => r.quantity)).toEqual([36, 0.25])
    expect(out.filter((r) => r.size_label === 'M').map((r) => r.quantity)).toEqual([18, 0.125])
  })

  it('gives a size with a bad factor no rows', () => {
    for (const bad of ['0', '-1', 'x'])
      expect(scaleRows(rows, 'S', { L: bad }, ['S', 'L']).filter((r) => r.size_label === 'L')).toEqual([])
  })
})
