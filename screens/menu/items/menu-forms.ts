// The menu dialogs' values and what each save sends. Pure functions: money typed in pounds and sent in piastres, a
// cleared Arabic name sent as no translation, sizes keyed by their ids so a renamed size keeps its branch prices.
import { z } from 'zod'
import type {
  AddonItem,
  MenuCategory,
  MenuItem,
  MenuItemSizeWrite,
  RecipeLineWrite,
  RecipeLineWriteUnit,
  StudioSize,
} from '@/app/api/generated/model'
import {
  createMenuCategoryBodyNameMax,
  createMenuItemBodyDescriptionMax,
  createMenuItemBodyNameMax,
  putMenuItemSizesBodySizesItemLabelMax,
} from '@/app/api/generated/zod'
import { piastresFromPounds, poundsFromPiastres } from '@/app/format'
import type { RecipeRow } from './rules'

export const ONE_SIZE = 'one_size'

const required = (max: number) =>
  z
    .string()
    .max(max)
    .refine((s) => s.trim() !== '', 'menu.form.required')

/** Pounds as typed: a number, 0 or more, at most two decimals. */
export const moneyText = z
  .string()
  .refine((s) => /^\d+(\.\d{0,2})?$|^\.\d{1,2}$/.test(s.trim()), 'menu.form.invalidPrice')

const poundsText = (piastres: number | null | undefined) =>
  piastres === null || piastres === undefined ? '' : String(poundsFromPiastres(piastres))

const translation = (text: string) => (text.trim() ? { ar: text.trim() } : undefined)

// ---- category -----------------------------------------------------------------------------------

export type CategoryFormValues = { name: string; name_ar: string; is_active: boolean }

export const categoryFormSchema = z.object({
  name: required(createMenuCategoryBodyNameMax),
  name_ar: z.string().max(createMenuCategoryBodyNameMax),
})

export function categoryValues(c: MenuCategory | undefined): CategoryFormValues {
  return c
    ? { name: c.name, name_ar: c.name_translations?.ar ?? '', is_active: c.is_active }
    : { name: '', name_ar: '', is_active: true }
}

/** A new category honours its Active switch; an edit sends every field. */
export function categoryBody(v: CategoryFormValues) {
  return {
    name: v.name.trim(),
    name_translations: translation(v.name_ar) ?? {},
    is_active: v.is_active,
  }
}

// ---- add-on -------------------------------------------------------------------------------------

export type AddonFormValues = {
  name: string
  name_ar: string
  group_id: string
  price: string
  is_active: boolean
}

export const addonFormSchema = z.object({
  name: required(120),
  name_ar: z.string().max(120),
  group_id: z.string().refine((s) => s !== '', 'menu.form.required'),
  price: moneyText,
})

export function addonValues(a: AddonItem | undefined, groupId = ''): AddonFormValues {
  return a
    ? {
        name: a.name,
        name_ar: a.name_translations?.ar ?? '',
        group_id: a.group_id,
        price: poundsText(a.default_price),
        is_active: a.is_active,
      }
    : { name: '', name_ar: '', group_id: groupId, price: '0', is_active: true }
}

export function addonBody(v: AddonFormValues) {
  return {
    name: v.name.trim(),
    name_translations: translation(v.name_ar) ?? {},
    price: piastresFromPounds(Number(v.price)),
    is_active: v.is_active,
  }
}

/** "milk_type" reads "Milk", "extra_shot" reads "Extra Shot". */
export function readableType(type: string): string {
  return type
    .replace(/_type$/, '')
    .split('_')
    .filter(Boolean)
    .map((w) => w[0]!.toUpperCase() + w.slice(1))
    .join(' ')
}

// ---- item ---------------------------------------------------------------------------------------

export type SizeValues = { id: string | null; label: string; price: string }

export type ItemFormValues = {
  name: string
  name_ar: string
  description: string
  description_ar: string
  category_id: string
  is_active: boolean
  sizes: SizeValues[]
  addon_ids: string[]
  recipe: RecipeRow[]
}

export const itemFormSchema = z.object({
  name: required(createMenuItemBodyNameMax),
  name_ar: z.string().max(createMenuItemBodyNameMax),
  description: z.string().max(createMenuItemBodyDescriptionMax),
  description_ar: z.string().max(createMenuItemBodyDescriptionMax),
  category_id: z.string().refine((s) => s !== '', 'menu.form.required'),
  sizes: z
    .array(
      z.object({
        label: required(putMenuItemSizesBodySizesItemLabelMax),
        price: moneyText,
      }),
    )
    .min(1, 'menu.form.needsPrice')
    .superRefine((sizes, ctx) => {
      const seen = new Set<string>()
      sizes.forEach((s, i) => {
        const key = s.label.trim().toLowerCase()
        if (key && seen.has(key))
          ctx.addIssue({ code: 'custom', path: [i, 'label'], message: 'menu.form.sizeRepeated' })
        seen.add(key)
      })
    }),
})

/** The item's own recipe lines per size label, as the builder's rows. */
export function recipeRowsOf(sizes: readonly StudioSize[]): RecipeRow[] {
  return sizes
    .filter((s) => s.is_active)
    .flatMap((s) =>
      s.recipe
        .filter((l) => (l.source ?? 'item') === 'item')
        .map((l) => ({
          size_label: s.label,
          ingredient_id: l.ingredient_id,
          name: l.ingredient_name ?? '',
          unit: l.unit,
          quantity: l.usable_quantity,
        })),
    )
}

export function newItemValues(categoryId: string): ItemFormValues {
  return {
    name: '',
    name_ar: '',
    description: '',
    description_ar: '',
    category_id: categoryId,
    is_active: true,
    sizes: [{ id: null, label: ONE_SIZE, price: '0' }],
    addon_ids: [],
    recipe: [],
  }
}

export function itemValues(item: MenuItem, studio: readonly StudioSize[] | undefined): ItemFormValues {
  const sizes = (item.all_sizes ?? item.sizes ?? [])
    .filter((s) => s.is_active)
    .sort((a, b) => (a.sort ?? 0) - (b.sort ?? 0))
  return {
    name: item.name,
    name_ar: item.name_translations?.ar ?? '',
    description: item.description ?? '',
    description_ar: item.description_translations?.ar ?? '',
    category_id: item.category_id ?? '',
    is_active: item.is_active,
    sizes: sizes.length
      ? sizes.map((s) => ({ id: s.id, label: s.label, price: poundsText(s.price_override ?? s.price) }))
      : [{ id: null, label: ONE_SIZE, price: poundsText(item.base_price) }],
    addon_ids: [...(item.allowed_addon_ids ?? [])],
    recipe: studio ? recipeRowsOf(studio) : [],
  }
}

export function itemCommonFields(v: ItemFormValues) {
  return {
    name: v.name.trim(),
    name_translations: translation(v.name_ar) ?? {},
    description: v.description.trim() || null,
    description_translations: translation(v.description_ar) ?? {},
    category_id: v.category_id,
  }
}

/** The lowest size price, the price the tills show before a size is chosen. */
export function basePrice(v: ItemFormValues): number {
  return Math.min(...v.sizes.map((s) => piastresFromPounds(Number(s.price))))
}

/** Every size in the form's order, with its id when it is stored; a stored size left out is switched off. */
export function sizesBody(v: ItemFormValues): MenuItemSizeWrite[] {
  return v.sizes.map((s, i) => ({
    ...(s.id ? { id: s.id } : {}),
    label: s.label.trim(),
    price: piastresFromPounds(Number(s.price)),
    sort: i,
    is_active: true,
  }))
}

/** A size's lines to store: rows of its label that name an ingredient with a quantity above 0. */
export function recipeLinesFor(rows: readonly RecipeRow[], label: string): RecipeLineWrite[] {
  return rows
    .filter((r) => r.size_label.trim() === label.trim() && r.ingredient_id && r.quantity > 0)
    .map((r) => ({
      ingredient_id: r.ingredient_id,
      quantity: r.quantity,
      unit: r.unit as RecipeLineWriteUnit,
    }))
}

export const sameSet = (a: readonly string[], b: readonly string[]) =>
  a.length === b.length && [...a].sort().join('\n') === [...b].sort().join('\n')

// ---- saving an item -----------------------------------------------------------------------------

export type StoredSize = { id: string; label: string; is_active: boolean }

/** What one dialog's saves have done so far: a save that failed part-way goes on from there next time. */
export type ItemSaveProgress = {
  itemId?: string
  sizes?: StoredSize[]
  recipesDone: string[]
  addonsDone: boolean
}
export const freshItemProgress = (): ItemSaveProgress => ({ recipesDone: [], addonsDone: false })

export type ItemSaveSteps = {
  create: (
    body: ReturnType<typeof itemCommonFields> & { base_price: number; is_active: boolean },
  ) => Promise<string>
  update: (id: string, body: ReturnType<typeof itemCommonFields> & { is_active: boolean }) => Promise<unknown>
  putSizes: (id: string, sizes: MenuItemSizeWrite[]) => Promise<StoredSize[]>
  putRecipe: (sizeId: string, lines: RecipeLineWrite[]) => Promise<unknown>
  /** Stores the chosen add-ons; left out when they did not change. */
  putAddons: (id: string, chosen: string[]) => Promise<unknown>
}

/**
 * The item, then its sizes, then each size's recipe (when the recipe was loaded and may be written), then its
 * add-ons when the chosen set changed. Answers the item's id.
 */
export async function saveItem(
  v: ItemFormValues,
  original: MenuItem | undefined,
  options: { writeRecipes: boolean },
  progress: ItemSaveProgress,
  steps: ItemSaveSteps,
): Promise<string> {
  const common = itemCommonFields(v)
  if (original) {
    if (!progress.itemId) {
      await steps.update(original.id, { ...common, is_active: v.is_active })
      progress.itemId = original.id
    }
  } else {
    progress.itemId ??= await steps.create({ ...common, base_price: basePrice(v), is_active: v.is_active })
  }
  const id = progress.itemId
  progress.sizes ??= await steps.putSizes(id, sizesBody(v))
  if (options.writeRecipes) {
    for (const size of progress.sizes.filter((s) => s.is_active)) {
      if (progress.recipesDone.includes(size.id)) continue
      await steps.putRecipe(size.id, recipeLinesFor(v.recipe, size.label))
      progress.recipesDone.push(size.id)
    }
  }
  if (!progress.addonsDone && !sameSet(v.addon_ids, original?.allowed_addon_ids ?? [])) {
    await steps.putAddons(id, v.addon_ids)
  }
  progress.addonsDone = true
  return id
}
