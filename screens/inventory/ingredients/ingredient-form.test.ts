import { describe, expect, it } from 'vitest'
import type { Ingredient } from '@/app/api/generated/model'
import {
  costTextInUnit,
  freshProgress,
  ingredientBody,
  NEW_CATEGORY,
  newIngredientValues,
  saveIngredient,
  unitChoices,
  valuesFromIngredient,
  type IngredientFormValues,
  type SaveSteps,
} from './ingredient-form'

const flour: Ingredient = {
  id: 'ing-1',
  org_id: 'org-1',
  name: 'Flour',
  category_id: 'cat-general',
  category_name: 'General',
  unit: 'kg',
  cost_per_unit: 2800,
  supplier_id: null,
  supplier_name: null,
  description: null,
  pack_unit: null,
  pack_size: 25,
  yield_pct: null,
  density_g_per_ml: null,
  is_active: true,
  version: 1,
}

/** Steps that record each call and fail the ones named, once each. */
function recordingSteps(failOnce: string[] = []) {
  const calls: string[] = []
  const fail = new Set(failOnce)
  const step = (name: string) => {
    calls.push(name)
    if (fail.delete(name)) throw new Error(`${name} failed`)
  }
  const steps: SaveSteps = {
    createCategory: async (name) => (step(`category ${name}`), 'cat-new'),
    createIngredient: async (body) => (
      step(`create ${body.name} ${body.category_id} ${body.cost_per_unit}`),
      'ing-new'
    ),
    updateIngredient: async (_id, body) => {
      step(`update ${Object.keys(body).sort().join(',')}`)
      return { ...flour, unit: body.unit ?? flour.unit, cost_per_unit: 2.8 }
    },
    setLevels: async (branch, _id, min, max) => step(`levels ${branch} ${min} ${max}`),
  }
  return { steps, calls }
}

const typed = (patch: Partial<IngredientFormValues>): IngredientFormValues => ({
  ...newIngredientValues([{ id: 'cat-general', slug: 'general' }]),
  name: '  Cinnamon ',
  cost: '0.0325',
  ...patch,
})

describe('the ingredient form', () => {
  it('sends the typed pounds as fractional piastres and blanks as null', () => {
    const body = ingredientBody(typed({ cost: '12.3456', pack_size: '', yield_pct: '80' }), 'cat-general')
    expect(body).toMatchObject({
      name: 'Cinnamon',
      cost_per_unit: 1234.56,
      pack_size: null,
      yield_pct: 80,
      supplier_id: null,
    })
    expect(ingredientBody(typed({ cost: '' }), 'c').cost_per_unit).toBeNull()
    expect(valuesFromIngredient({ ...flour, cost_per_unit: 3.25 }).cost).toBe('0.0325')
  })

  it('offers any unit when creating and only the family when editing', () => {
    expect(unitChoices(undefined)).toEqual(['g', 'kg', 'ml', 'l', 'pcs'])
    expect(unitChoices(flour)).toEqual(['g', 'kg'])
    expect(unitChoices({ ...flour, unit: 'pcs' })).toEqual(['pcs'])
  })

  it('converts the cost text when the unit changes', () => {
    expect(costTextInUnit('28', 'kg', 'g')).toBe('0.028')
    expect(costTextInUnit('0.0325', 'g', 'kg')).toBe('32.5')
    expect(costTextInUnit('0.35', 'ml', 'l')).toBe('350')
    expect(costTextInUnit('', 'kg', 'g')).toBe('')
  })

  it('creates a new category first, then the ingredient, then levels only where typed', async () => {
    const { steps, calls } = recordingSteps()
    const values = typed({
      category_id: NEW_CATEGORY,
      new_category: ' Spices ',
      levels: { zam: { min: '500', max: '1000' }, hel: { min: '200', max: '' }, maa: { min: '', max: '' } },
    })
    await saveIngredient(values, undefined, ['zam', 'hel', 'maa'], freshProgress(), steps)
    expect(calls).toEqual([
      'category Spices',
      'create Cinnamon cat-new 3.25',
      'levels zam 500 1000',
      'levels hel 200 null',
    ])
  })

  it('saving again after a failure repeats only what is left', async () => {
    const { steps, calls } = recordingSteps(['levels hel 200 null'])
    const values = typed({
      category_id: NEW_CATEGORY,
      new_category: 'Spices',
      levels: { zam: { min: '500', max: '' }, hel: { min: '200', max: '' } },
    })
    const progress = freshProgress()
    await expect(saveIngredient(values, undefined, ['zam', 'hel'], progress, steps)).rejects.toThrow()
    calls.length = 0
    await saveIngredient(values, undefined, ['zam', 'hel'], progress, steps)
    expect(calls).toEqual(['levels hel 200 null'])
  })

  it('edits with an unchanged unit in one request, cost included', async () => {
    const { steps, calls } = recordingSteps()
    await saveIngredient({ ...valuesFromIngredient(flour), cost: '30' }, flour, [], freshProgress(), steps)
    expect(calls).toHaveLength(1)
    expect(calls[0]).toContain('cost_per_unit')
  })

  it('changes the unit without the cost, then sends the cost alone only when it differs', async () => {
    const same = recordingSteps()
    await saveIngredient(
      { ...valuesFromIngredient(flour), unit: 'g', cost: '0.028' },
      flour,
      [],
      freshProgress(),
      same.steps,
    )
    expect(same.calls).toHaveLength(1)
    expect(same.calls[0]).not.toContain('cost_per_unit')

    const changed = recordingSteps(['update cost_per_unit'])
    const values = { ...valuesFromIngredient(flour), unit: 'g', cost: '0.03' }
    const progress = freshProgress()
    await expect(saveIngredient(values, flour, [], progress, changed.steps)).rejects.toThrow()
    changed.calls.length = 0
    await saveIngredient(values, flour, [], progress, changed.steps)
    expect(changed.calls).toEqual(['update cost_per_unit'])
  })
})
