import { readFileSync } from 'node:fs'
import path from 'node:path'
import { beforeAll, describe, expect, it, vi } from 'vitest'
import type { MenuItem } from '@/app/api/generated/model'
import { loadCore } from '@/app/core'
import {
  addonBody,
  freshItemProgress,
  itemFormSchema,
  itemValues,
  newItemValues,
  readableType,
  saveItem,
  sizesBody,
  type ItemFormValues,
  type ItemSaveSteps,
} from './menu-forms'
import { moveEntry, rowsCost, type RecipeRow } from './rules'

beforeAll(async () => {
  await loadCore({
    wasmBinary: readFileSync(path.join(__dirname, '../../../build/wasm/core/tavro-core-web.wasm')),
  })
})

const item: MenuItem = {
  id: 'latte',
  org_id: 'o',
  kind: 'item',
  name: 'Latte',
  base_price: 8000,
  is_active: true,
  all_sizes: [
    { id: 's-m', label: 'M', price: 9500, sort: 1, is_active: true },
    { id: 's-s', label: 'S', price: 8000, sort: 0, is_active: true },
    { id: 's-old', label: 'XL', price: 12000, sort: 2, is_active: false },
  ],
  allowed_addon_ids: ['oat'],
}

const row = (size_label: string, quantity: number, ingredient_id = 'beans'): RecipeRow => ({
  size_label,
  ingredient_id,
  name: ingredient_id,
  unit: 'g',
  quantity,
})

describe('item form', () => {
  it('starts from the active sizes in order and sends them back by id, a renamed size keeping its id', () => {
    const v = itemValues(item, undefined)
    expect(v.sizes).toEqual([
      { id: 's-s', label: 'S', price: '80' },
      { id: 's-m', label: 'M', price: '95' },
    ])
    v.sizes[1]!.label = 'Medium '
    v.sizes.push({ id: null, label: 'L', price: '12.345' })
    expect(sizesBody(v)).toEqual([
      { id: 's-s', label: 'S', price: 8000, sort: 0, is_active: true },
      { id: 's-m', label: 'Medium', price: 9500, sort: 1, is_active: true },
      { label: 'L', price: 1235, sort: 2, is_active: true },
    ])
  })

  it.each([
    ['an unnamed single size', { sizes: [{ id: null, label: '', price: '10' }] }, 'sizes.0.label'],
    ['a negative price', { sizes: [{ id: null, label: 'S', price: '-1' }] }, 'sizes.0.price'],
    ['three decimals', { sizes: [{ id: null, label: 'S', price: '1.234' }] }, 'sizes.0.price'],
    ['no size at all', { sizes: [] }, 'sizes'],
    [
      'a repeated label',
      {
        sizes: [
          { id: null, label: 'M', price: '1' },
          { id: null, label: 'm ', price: '2' },
        ],
      },
      'sizes.1.label',
    ],
    ['no category', { category_id: '' }, 'category_id'],
  ])('refuses %s', (_, patch, path) => {
    const values = { ...newItemValues('cat'), name: 'Tea', ...patch }
    const result = itemFormSchema.safeParse(values)
    expect(result.success).toBe(false)
    expect(result.error!.issues.map((i) => i.path.join('.'))).toContain(path)
  })

  it('accepts a new item with its one price', () => {
    expect(itemFormSchema.safeParse({ ...newItemValues('cat'), name: 'Tea' }).success).toBe(true)
  })
})

describe('saving an item', () => {
  function steps(failRecipeOnce: string | null) {
    let failed = false
    return {
      create: vi.fn(async (_body: unknown) => 'new-id'),
      update: vi.fn(async () => undefined),
      putSizes: vi.fn(async () => [
        { id: 'z1', label: 'S', is_active: true },
        { id: 'z2', label: 'M', is_active: true },
        { id: 'z3', label: 'XL', is_active: false },
      ]),
      putRecipe: vi.fn(async (sizeId: string) => {
        if (sizeId === failRecipeOnce && !failed) {
          failed = true
          throw new Error('refused')
        }
      }),
      putAddons: vi.fn(async () => undefined),
    } satisfies ItemSaveSteps
  }
  const values: ItemFormValues = {
    ...newItemValues('cat'),
    name: 'Latte',
    sizes: [
      { id: null, label: 'S', price: '80' },
      { id: null, label: 'M', price: '95' },
    ],
    recipe: [row('S', 18), row('M', 27), row('M', 0, 'sugar')],
    addon_ids: ['oat'],
  }

  it('a retried save repeats only what failed: no second item, sizes or first recipe', async () => {
    const s = steps('z2')
    const progress = freshItemProgress()
    await expect(saveItem(values, undefined, { writeRecipes: true }, progress, s)).rejects.toThrow()
    await saveItem(values, undefined, { writeRecipes: true }, progress, s)
    expect(s.create).toHaveBeenCalledTimes(1)
    expect(s.create.mock.calls[0]![0]).toMatchObject({ name: 'Latte', base_price: 8000, is_active: true })
    expect(s.putSizes).toHaveBeenCalledTimes(1)
    expect(s.putRecipe.mock.calls.map((c) => c[0])).toEqual(['z1', 'z2', 'z2'])
    // Only rows with an ingredient and a quantity above 0; never the switched-off size.
    expect(s.putRecipe).toHaveBeenLastCalledWith('z2', [{ ingredient_id: 'beans', quantity: 27, unit: 'g' }])
    expect(s.putAddons).toHaveBeenCalledWith('new-id', ['oat'])
  })

  it('leaves the recipe alone when it was not read, and the add-ons when the choice did not change', async () => {
    const s = steps(null)
    await saveItem(
      { ...itemValues(item, undefined), name: 'Latte' },
      item,
      { writeRecipes: false },
      freshItemProgress(),
      s,
    )
    expect(s.update).toHaveBeenCalledWith(
      'latte',
      expect.objectContaining({ name: 'Latte', is_active: true }),
    )
    expect(s.putRecipe).not.toHaveBeenCalled()
    expect(s.putAddons).not.toHaveBeenCalled()
  })
})

describe('small rules', () => {
  it('reads add-on types and prices as people type them', () => {
    expect(readableType('milk_type')).toBe('Milk')
    expect(readableType('extra_shot')).toBe('Extra Shot')
    expect(addonBody({ name: ' Oat ', name_ar: '', group_id: 'g', price: '15.5', is_active: true })).toEqual({
      name: 'Oat',
      name_translations: {},
      price: 1550,
      is_active: true,
    })
  })

  it('moves a category and leaves the list alone for a move off either end', () => {
    expect(moveEntry(['a', 'b', 'c'], 2, 0)).toEqual(['c', 'a', 'b'])
    expect(moveEntry(['a', 'b', 'c'], 0, 1)).toEqual(['b', 'a', 'c'])
    expect(moveEntry(['a', 'b', 'c'], 0, -1)).toEqual(['a', 'b', 'c'])
  })

  it('costs a size once over its lines, and marks it incomplete when a cost or a conversion is missing', () => {
    const byId = new Map([
      ['beans', { unit: 'g', cost_per_unit: 2.5 }],
      ['cup', { unit: 'pcs', cost_per_unit: 20 }],
      ['milk', { unit: 'ml', cost_per_unit: null }],
      ['flour', { unit: 'g', cost_per_unit: 1, yield_pct: 80 }],
    ])
    expect(rowsCost([row('S', 15)], byId)).toEqual({ piastres: 38, complete: true })
    const cup = { ...row('S', 0.125, 'cup'), unit: 'pcs' }
    expect(rowsCost([cup, cup], byId)).toEqual({ piastres: 5, complete: true })
    expect(rowsCost([row('S', 100, 'flour')], byId)).toEqual({ piastres: 125, complete: true })
    expect(rowsCost([row('S', 15), { ...row('S', 10, 'milk'), unit: 'ml' }], byId)).toEqual({
      piastres: 38,
      complete: false,
    })
    // Grams of a counted ingredient cannot convert: no cost for that line.
    expect(rowsCost([row('S', 15), row('S', 2, 'cup')], byId).complete).toBe(false)
  })
})
