// The ingredient form's values, checks and requests, without React. Saving is a list of steps (a new category,
// the ingredient, a second change for the cost, each branch's levels); what each step made is remembered, so
// saving again after a failure repeats only the steps still to do.
import { z } from 'zod'
import type { Ingredient, IngredientUpdate } from '@/app/api/generated/model'
import { convert, isUnitRefusal, unitCodes, units_of } from '@/app/core'
import { poundsTextFromUnitCost, shiftDecimalText, unitCostFromPoundsText } from '@/app/format'

export const NEW_CATEGORY = '__new'
export const NO_SUPPLIER = 'none'

export type LevelValues = { min: string; max: string }

export type IngredientFormValues = {
  name: string
  category_id: string
  new_category: string
  unit: string
  cost: string
  supplier_id: string
  description: string
  pack_unit: string
  pack_size: string
  yield_pct: string
  density: string
  is_active: boolean
  levels: Record<string, LevelValues>
}

type Category = { id: string; slug: string }

/** A new ingredient starts in grams and in the "general" category (else the first), with blank levels. */
export function newIngredientValues(
  categories: readonly Category[],
  branchIds: readonly string[] = [],
): IngredientFormValues {
  const general = categories.find((c) => c.slug === 'general') ?? categories[0]
  return {
    name: '',
    category_id: general?.id ?? NEW_CATEGORY,
    new_category: '',
    unit: 'g',
    cost: '',
    supplier_id: NO_SUPPLIER,
    description: '',
    pack_unit: '',
    pack_size: '',
    yield_pct: '',
    density: '',
    is_active: true,
    levels: Object.fromEntries(branchIds.map((id) => [id, { min: '', max: '' }])),
  }
}

const text = (n: number | null | undefined) => (n === null || n === undefined ? '' : String(n))

export function valuesFromIngredient(i: Ingredient): IngredientFormValues {
  return {
    name: i.name,
    category_id: i.category_id,
    new_category: '',
    unit: i.unit,
    cost: poundsTextFromUnitCost(i.cost_per_unit),
    supplier_id: i.supplier_id ?? NO_SUPPLIER,
    description: i.description ?? '',
    pack_unit: i.pack_unit ?? '',
    pack_size: text(i.pack_size),
    yield_pct: text(i.yield_pct),
    density: text(i.density_g_per_ml),
    is_active: i.is_active,
    levels: {},
  }
}

/** The units offered: any for a new ingredient; for an existing one, its unit's family only. */
export function unitChoices(original: Ingredient | undefined): string[] {
  return original ? units_of(original.unit) : [...unitCodes]
}

/**
 * The cost text when the unit changes: the same price expressed per the new unit (28 EGP per kg is 0.028 per g).
 * The point moves by the units' size ratio (a power of ten), so nothing is lost to binary arithmetic.
 */
export function costTextInUnit(cost: string, from: string, to: string): string {
  if (cost.trim() === '' || from === to) return cost
  const ratio = convert(1, to, from)
  if (isUnitRefusal(ratio) || ratio <= 0) return cost
  return shiftDecimalText(cost, Math.round(Math.log10(ratio))) ?? cost
}

const optionalNumber = (t: string) => t.trim() === '' || (Number.isFinite(Number(t)) && Number(t) >= 0)
const numberOrNull = (t: string) => (t.trim() === '' ? null : Number(t))
const textOrNull = (t: string) => (t.trim() === '' ? null : t.trim())

export const ingredientFormSchema = z
  .object({
    name: z.string().refine((v) => v.trim() !== '', 'inventory.form.errors.nameRequired'),
    cost: z.string().refine((v) => unitCostFromPoundsText(v).ok, 'inventory.form.errors.cost'),
    pack_size: z.string().refine(optionalNumber, 'inventory.form.errors.number'),
    yield_pct: z.string().refine(optionalNumber, 'inventory.form.errors.number'),
    density: z.string().refine(optionalNumber, 'inventory.form.errors.number'),
    levels: z.record(
      z.string(),
      z.object({
        min: z
          .string()
          .optional()
          .refine((v) => optionalNumber(v ?? ''), 'inventory.form.errors.number'),
        max: z
          .string()
          .optional()
          .refine((v) => optionalNumber(v ?? ''), 'inventory.form.errors.number'),
      }),
    ),
    category_id: z.string(),
    new_category: z.string(),
  })
  .superRefine((v, ctx) => {
    if (v.category_id === NEW_CATEGORY && v.new_category.trim() === '')
      ctx.addIssue({
        code: 'custom',
        path: ['new_category'],
        message: 'inventory.form.errors.categoryNameRequired',
      })
  })

/** Every field of the form as the service takes it, the cost in piastres (its fraction kept). */
export function ingredientBody(values: IngredientFormValues, categoryId: string): IngredientUpdate {
  const cost = unitCostFromPoundsText(values.cost)
  return {
    name: values.name.trim(),
    category_id: categoryId,
    unit: values.unit as IngredientUpdate['unit'],
    cost_per_unit: cost.ok ? cost.piastres : null,
    supplier_id: values.supplier_id === NO_SUPPLIER ? null : values.supplier_id,
    description: textOrNull(values.description),
    pack_unit: textOrNull(values.pack_unit),
    pack_size: numberOrNull(values.pack_size),
    yield_pct: numberOrNull(values.yield_pct),
    density_g_per_ml: numberOrNull(values.density),
    is_active: values.is_active,
  }
}

/** Branches whose levels were typed, in the order listed, with each level (blank = null). */
export function typedLevels(values: IngredientFormValues, branchIds: readonly string[]) {
  return branchIds.flatMap((id) => {
    const min = values.levels[id]?.min ?? ''
    const max = values.levels[id]?.max ?? ''
    if (min.trim() === '' && max.trim() === '') return []
    return [{ branchId: id, par_min: numberOrNull(min), par_max: numberOrNull(max) }]
  })
}

/** What the steps of one save made so far. */
export type SaveProgress = {
  categoryId?: string
  ingredientId?: string
  /** The ingredient as the first of two changes left it (a unit change). */
  afterUnitChange?: Ingredient
  levelsDone: string[]
}

export const freshProgress = (): SaveProgress => ({ levelsDone: [] })

export type SaveSteps = {
  createCategory: (name: string) => Promise<string>
  createIngredient: (body: IngredientUpdate) => Promise<string>
  updateIngredient: (id: string, body: IngredientUpdate) => Promise<Ingredient | undefined>
  setLevels: (branchId: string, ingredientId: string, min: number | null, max: number | null) => Promise<void>
}

/**
 * Runs the save, skipping whatever `progress` says is done and recording each step as it succeeds. Editing with
 * an unchanged unit is one change with every field; with a changed unit, first every field but the cost, then the
 * cost alone if it differs from what the conversion made of the saved one.
 */
export async function saveIngredient(
  values: IngredientFormValues,
  original: Ingredient | undefined,
  branchIds: readonly string[],
  progress: SaveProgress,
  steps: SaveSteps,
): Promise<void> {
  let categoryId = values.category_id
  if (categoryId === NEW_CATEGORY) {
    progress.categoryId ??= await steps.createCategory(values.new_category.trim())
    categoryId = progress.categoryId
  }
  const body = ingredientBody(values, categoryId)
  if (!original) {
    progress.ingredientId ??= await steps.createIngredient(body)
    for (const l of typedLevels(values, branchIds)) {
      if (progress.levelsDone.includes(l.branchId)) continue
      await steps.setLevels(l.branchId, progress.ingredientId, l.par_min, l.par_max)
      progress.levelsDone.push(l.branchId)
    }
    return
  }
  if (values.unit === original.unit) {
    await steps.updateIngredient(original.id, body)
    return
  }
  if (!progress.afterUnitChange) {
    const { cost_per_unit: _cost, ...withoutCost } = body
    progress.afterUnitChange = await steps.updateIngredient(original.id, withoutCost)
  }
  const converted = progress.afterUnitChange?.cost_per_unit ?? null
  if ((body.cost_per_unit ?? null) !== converted)
    await steps.updateIngredient(original.id, { cost_per_unit: body.cost_per_unit ?? null })
}
