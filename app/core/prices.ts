// Menu prices: unit price of an item at a size, pricing of a line's options and optionals, the charge of one
// option, and the display order of menu categories. Amounts are whole piastres.

import { invoke } from './runtime'

/** Whole piastres (100 = 1 pound). */
export type Piastres = number
/** A whole number; BigInt is accepted as well. */
export type Whole = number | bigint
/** Lists may be arrays or any other iterable. */
export type List<T> = Iterable<T>
type Maybe<T> = T | null | undefined

export type SizeView = {
  label: string
  price?: Maybe<Whole>
  is_active?: boolean
  branch_price?: Maybe<Whole>
}

export type RecipeLine = { size_label: string; category?: Maybe<string>; ingredient_id?: Maybe<string> }

export type BaseCandidate = {
  option_id: string
  name: string
  kind: string
  price: Whole
  group_id?: Maybe<string>
  swap_category_id?: Maybe<string>
}

export type BaseCandidates = { ingredient_id: string; candidates?: List<BaseCandidate> }

export type OptionalView = { id: string; price: Whole; size_label?: Maybe<string> }

export type GroupOption = {
  id: string
  price: Whole
  branch_price?: Maybe<Whole>
  is_default?: boolean
  is_active?: boolean
}

export type GroupView = {
  id: string
  min?: Whole
  is_required?: boolean
  effect?: string
  legacy_type?: Maybe<string>
  included?: Maybe<List<string>>
  options?: List<GroupOption>
}

export type ItemView = {
  id: string
  branch_price?: Maybe<Whole>
  sizes?: List<SizeView>
  default_recipe_size?: Maybe<string>
  recipe?: List<RecipeLine>
  bases?: List<BaseCandidates>
  optionals?: List<OptionalView>
  groups?: List<GroupView>
}

export type IngredientRef = { id: string; name: string; unit: string }
export type IngredientLine = { id?: Maybe<string>; name: string; unit: string }
export type SizedLine = { size_label: string; id: string; name: string; unit: string }

export type OptionView = {
  id: string
  name: string
  /** "milk_type" and "coffee_type" make the option a swap without a swap category. */
  kind: string
  /** May be negative. */
  price: Whole
  group_id?: Maybe<string>
  /** "swaps" marks an option that swaps the base ingredient of a swap category. */
  effect?: Maybe<string>
  swap_category_id?: Maybe<string>
  swap_category_slug?: Maybe<string>
  replaces?: Maybe<IngredientRef>
  ingredients?: List<IngredientLine>
  sized?: List<SizedLine>
}

export type CatalogView = { item: ItemView; options?: List<OptionView> }

export type Pick = { id: string; quantity?: Whole }

export type Selection = {
  size_label?: Maybe<string>
  options?: List<Pick>
  optionals?: List<string>
}

export type Category = {
  id: string
  name: string
  name_translations?: Maybe<Record<string, string>>
  /** Signed 32-bit; none counts as 0. */
  display_order?: Maybe<Whole>
}

export type SwapTarget = { slug: string; category_id: string | null; family: string }
export type Replacement = { id: string | null; name: string; unit: string }
export type Over = { id: string; name: string; price: Piastres }

export type PricedOption = {
  id: string
  quantity: number
  unit_price: Piastres
  is_swap: boolean
  is_base: boolean
  has_ingredients: boolean
  target: SwapTarget | null
  base_ingredient: string | null
  replacement: Replacement | null
  over: Over | null
}

export type PricedOptional = { id: string; price: Piastres }

export type Note =
  | { note: 'collapsed_family' }
  | { note: 'optional_not_found'; id: string }
  | { note: 'optional_size_mismatch'; id: string; size_label: string }

export type PricedOptions = {
  options: PricedOption[]
  optionals: PricedOptional[]
  option_total: Piastres
  optional_total: Piastres
  notes: Note[]
}

export type PricedLine = { unit_price: Piastres } & PricedOptions

/** A coded refusal of the pricing operations: returned, not thrown. */
export type PriceError = { error: 'no_priced_size' } | { error: 'unknown_option'; id: string }

export function isPriceError(value: unknown): value is PriceError {
  return typeof value === 'object' && value !== null && 'error' in value
}

/** The item's unit price at the size (or its from-price without one). */
export function unit_price(item: ItemView, size_label?: Maybe<string>): Piastres | PriceError {
  return invoke('unit_price', item, size_label)
}

export function price_line(catalog: CatalogView, selection: Selection): PricedLine | PriceError {
  return invoke('price_line', catalog, selection)
}

export function price_options(catalog: CatalogView, selection: Selection): PricedOptions | PriceError {
  return invoke('price_options', catalog, selection)
}

/** The charge of one unit of the option at the size, or null when the option is not in the catalogue. */
export function option_charge(catalog: CatalogView, size_label: Maybe<string>, option_id: string): Piastres | null {
  return invoke('option_charge', catalog, size_label, option_id)
}

/** The 0-based positions of the categories in display order. */
export function category_order(categories: List<Category>, language: string): number[] {
  return invoke('category_order', categories, language)
}

export const pricesOps = { unit_price, price_line, price_options, option_charge, category_order }
