// The menu screen's rules without React: reading pasted spreadsheet rows, what an availability switch sends, the
// add-on groups body that keeps an item's other attachments, recipe scaling, and a small pool that creates pasted
// items a few at a time.

import { line_cost, recipe_base_qty, recipe_cost, scale_qty } from '@/app/core'
import { piastresFromPounds } from '@/app/format/numbers'

// ---- pasting rows -------------------------------------------------------------------------------

export type PasteField = 'name' | 'price' | 'category' | 'description' | 'ignore'
export const pasteFields: PasteField[] = ['name', 'price', 'category', 'description']

/** Lines without carriage returns or blank ones; a tab anywhere makes every line tab-separated, else commas. */
export function parsePastedRows(text: string): string[][] {
  const lines = text
    .replace(/\r/g, '')
    .split('\n')
    .filter((l) => l.trim() !== '')
  const separator = lines.some((l) => l.includes('\t')) ? '\t' : ','
  return lines.map((l) => l.split(separator).map((c) => c.trim()))
}

/** Column n starts on the n-th field, the rest ignored. */
export function defaultMapping(columns: number): PasteField[] {
  return Array.from({ length: columns }, (_, i) => pasteFields[i] ?? 'ignore')
}

export type PasteProblem = 'nameRequired' | 'invalidPrice' | 'categoryMismatch'
export type PasteRow = {
  name: string
  base_price: number
  category_id: string | null
  description: string | null
  problem: PasteProblem | null
}

type NamedCategory = { id: string; name: string }

export function readPasteRow(
  cells: readonly string[],
  mapping: readonly PasteField[],
  categories: readonly NamedCategory[],
): PasteRow {
  const cell = (f: PasteField) => {
    const i = mapping.indexOf(f)
    return i >= 0 ? (cells[i] ?? '').trim() : ''
  }
  const name = cell('name')
  const priceText = cell('price')
  const categoryText = cell('category')
  const description = cell('description')
  const pounds = priceText === '' ? 0 : Number(priceText)
  const category = categoryText
    ? categories.find((c) => c.name.trim().toLowerCase() === categoryText.toLowerCase())
    : undefined
  let problem: PasteProblem | null = null
  if (!name) problem = 'nameRequired'
  else if (!Number.isFinite(pounds) || pounds < 0) problem = 'invalidPrice'
  else if (categoryText && !category) problem = 'categoryMismatch'
  return {
    name,
    base_price: problem === 'invalidPrice' ? 0 : piastresFromPounds(pounds),
    category_id: category?.id ?? null,
    description: description || null,
    problem,
  }
}

/** Runs `work` over every entry with at most `limit` at once, each worker taking the next; the failed entries. */
export async function runLimited<T>(
  entries: T[],
  limit: number,
  work: (entry: T) => Promise<unknown>,
): Promise<T[]> {
  const failed: T[] = []
  let next = 0
  const worker = async () => {
    while (next < entries.length) {
      const entry = entries[next++] as T
      try {
        await work(entry)
      } catch {
        failed.push(entry)
      }
    }
  }
  await Promise.all(Array.from({ length: Math.min(limit, entries.length) }, worker))
  return failed
}

// ---- availability at a branch -------------------------------------------------------------------

export type Override = { price_override: number | null; is_available: boolean } | undefined
export type AvailabilityStep =
  { kind: 'leave' } | { kind: 'delete' } | { kind: 'put'; price: number | null; is_available: false | null }

/**
 * What switching one size or add-on on or off at a branch sends. On with no override, or one that only hid it,
 * removes the override (a size without any override is left alone); otherwise the branch price is kept and
 * `is_available` is null (on) or false (off).
 */
export function availabilityStep(current: Override, on: boolean, isSize: boolean): AvailabilityStep {
  const price = current?.price_override ?? null
  if (on && price === null) return current === undefined && isSize ? { kind: 'leave' } : { kind: 'delete' }
  return { kind: 'put', price, is_available: on ? null : false }
}

// ---- add-on groups of an item -------------------------------------------------------------------

export type Attachment = { group_id: string; sort?: number; included_option_ids?: string[] | null }
export type ChoiceGroup = {
  id: string
  name: string
  legacy_addon_type?: string | null
  options: { id: string }[]
}
export type Addon = { id: string; addon_type: string }

/**
 * The item's groups after choosing add-ons: every current attachment kept as it is, except that add-on groups carry
 * the chosen add-ons they hold as `included_option_ids`; an add-on group whose add-ons are all unchosen is dropped;
 * a chosen add-on goes under the group that holds it. Types with no group are reported, not sent.
 */
export function mergeAddonGroups(
  current: readonly Attachment[],
  groups: readonly ChoiceGroup[],
  addons: readonly Addon[],
  chosen: readonly string[],
): { groups: Attachment[]; unmatchedTypes: string[] } {
  const chosenSet = new Set(chosen)
  const holder = new Map<string, ChoiceGroup>()
  for (const g of groups) if (g.legacy_addon_type) for (const o of g.options) holder.set(o.id, g)
  const isAddonGroup = (id: string) => groups.some((g) => g.id === id && g.legacy_addon_type)
  const includedFor = (g: ChoiceGroup) => g.options.map((o) => o.id).filter((id) => chosenSet.has(id))

  const out: Attachment[] = []
  const placed = new Set<string>()
  for (const a of current) {
    const g = groups.find((x) => x.id === a.group_id)
    if (!g || !isAddonGroup(a.group_id)) {
      out.push(a)
      continue
    }
    const included = includedFor(g)
    placed.add(g.id)
    if (included.length) out.push({ ...a, included_option_ids: included })
  }
  const unmatched = new Set<string>()
  for (const id of chosen) {
    const g = holder.get(id)
    if (!g) {
      const type = addons.find((a) => a.id === id)?.addon_type
      if (type) unmatched.add(type)
      continue
    }
    if (placed.has(g.id)) continue
    placed.add(g.id)
    out.push({ group_id: g.id, included_option_ids: includedFor(g) })
  }
  return { groups: out.map((a, i) => ({ ...a, sort: i })), unmatchedTypes: [...unmatched] }
}

// ---- recipe scaling -----------------------------------------------------------------------------

export type RecipeRow = {
  size_label: string
  ingredient_id: string
  name: string
  unit: string
  quantity: number
}

/**
 * The first size's rows stay; every other size's rows become copies of them scaled by its factor (the core's
 * scale_qty); an empty factor counts as 1, a factor that is not a positive number gives the size no rows.
 */
export function scaleRows(
  rows: RecipeRow[],
  base: string,
  factors: Record<string, string>,
  labels: string[],
): RecipeRow[] {
  const baseRows = rows.filter((r) => r.size_label === base)
  const out = [...baseRows]
  for (const label of labels) {
    if (label === base) continue
    const text = (factors[label] ?? '').trim()
    const factor = text === '' ? 1 : Number(text)
    if (!Number.isFinite(factor) || factor <= 0) continue
    for (const r of baseRows) out.push({ ...r, size_label: label, quantity: scale_qty(r.quantity, factor) })
  }
  return out
}

// ---- category order -----------------------------------------------------------------------------

/** The list with the entry at `from` moved to `to` (both positions in the list as it was). */
export function moveEntry<T>(list: readonly T[], from: number, to: number): T[] {
  const out = [...list]
  if (from < 0 || from >= out.length || to < 0 || to >= out.length || from === to) return out
  const [entry] = out.splice(from, 1)
  out.splice(to, 0, entry as T)
  return out
}

// ---- recipe costs -------------------------------------------------------------------------------

/** What costing needs of an ingredient (the catalogue's record). */
export type CostedIngredient = {
  unit: string
  cost_per_unit: number | null
  density_g_per_ml?: number | null
  yield_pct?: number | null
}

/** The quantity a row draws from stock in the ingredient's own unit, or null when its unit cannot convert. */
function drawn(row: RecipeRow, ingredient: CostedIngredient): number | null {
  const q = recipe_base_qty(
    row.quantity,
    row.unit,
    ingredient.unit,
    ingredient.density_g_per_ml ?? null,
    ingredient.yield_pct ?? null,
  )
  return typeof q === 'number' ? q : null
}

/** One row's cost in piastres, or null when its ingredient, its cost or its unit is unknown. */
export function rowCost(row: RecipeRow, ingredient: CostedIngredient | undefined): number | null {
  if (!ingredient || ingredient.cost_per_unit === null) return null
  const q = drawn(row, ingredient)
  return q === null ? null : line_cost(q, ingredient.cost_per_unit)
}

/** The cost of a size's rows, summed before rounding; incomplete when any row lacks a cost. */
export function rowsCost(
  rows: readonly RecipeRow[],
  byId: ReadonlyMap<string, CostedIngredient>,
): { piastres: number; complete: boolean } {
  const lines = rows
    .filter((r) => r.ingredient_id && r.quantity > 0)
    .map((r) => {
      const ingredient = byId.get(r.ingredient_id)
      const q = ingredient ? drawn(r, ingredient) : null
      return q === null || !ingredient
        ? { qty: 0, cost_per_unit: null }
        : { qty: q, cost_per_unit: ingredient.cost_per_unit }
    })
  return recipe_cost(lines)
}
