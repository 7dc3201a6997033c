// Combos: a filled combo's quote (included sizes, upgrade surcharges, options, the combo price shared out over
// the parts), the choice of a slot that admits an item, and two small sums. Amounts are whole piastres.

import type { CatalogView, List, Piastres, PriceError, PricedOptions, Selection, Whole } from './prices'
import { invoke } from './runtime'

type Maybe<T> = T | null | undefined

export type SizeSurcharge = { size_label: string; surcharge: Whole }

/** One admitted choice of a slot: one item, or (without `menu_item_id`) a whole category. */
export type ChoiceView = {
  id?: Maybe<string>
  menu_item_id?: Maybe<string>
  category_id?: Maybe<string>
  surcharge?: Whole
  included_size_label?: Maybe<string>
  size_surcharges?: List<SizeSurcharge>
  sort?: Whole
}

export type SlotView = {
  id: string
  name?: string
  sort?: Whole
  min: Whole
  max: Whole
  default_item_id?: Maybe<string>
  default_size_label?: Maybe<string>
  choices: List<ChoiceView>
}

/** When a combo is on sale; carried with it, not read by the pricing. */
export type ComboWindow = {
  branch_id?: Maybe<string>
  starts_at?: Maybe<string>
  ends_at?: Maybe<string>
  valid_from?: Maybe<string>
  valid_to?: Maybe<string>
  /** Weekday bits, 0 to 255; 127 is every day. */
  weekdays?: Whole
}

export type ComboView = {
  /** May be empty for an unsaved combo. */
  id: string
  price: Whole
  is_active?: boolean
  slots: List<SlotView>
  windows?: List<ComboWindow>
}

export type PickIn = {
  slot_id: string
  view: CatalogView
  category_id?: Maybe<string>
  selection?: Selection
  quantity?: Whole
}

export type MenuSize = { label: string; extra: Whole }
export type MenuChoice = { surcharge: Whole; sizes: List<MenuSize> }

/** One pick of a combo line on a cart: per-unit surcharge and extras. */
export type PickShape = { quantity: Whole; surcharge_unit: Whole; extras_unit?: Whole }

export type PartQuote = {
  pick_index: number
  slot_id: string
  menu_item_id: string
  /** The size served. */
  size_label: string
  /** The size the combo price includes. */
  included_size_label: string
  pick_quantity: number
  quantity: number
  unit_price: Piastres
  share_unit: Piastres
  surcharge_unit: Piastres
  combo_share: Piastres
  combo_surcharge: Piastres
  line_total: Piastres
  options: PricedOptions
  extras_unit: Piastres
  addons_total: Piastres
}

export type ComboQuote = {
  price: Piastres
  quantity: number
  /** What one combo costs the customer. */
  unit_total: Piastres
  /** What the same items would cost bought one by one. */
  list_unit: Piastres
  /** list_unit − unit_total; negative when the combo costs more. */
  saving_unit: Piastres
  /** In pricing order. */
  parts: PartQuote[]
}

/** A coded refusal of `combo_quote`: returned, not thrown. */
export type ComboRefusal =
  | { refusal: 'unknown_slot'; slot_id: string }
  | { refusal: 'bad_quantity'; slot_id: string }
  | { refusal: 'not_allowed'; slot_id: string; menu_item_id: string }
  | { refusal: 'too_few'; slot_id: string; min: number; got: number }
  | { refusal: 'too_many'; slot_id: string; max: number; got: number }
  | { refusal: 'price'; menu_item_id: string; error: PriceError }

export function isComboRefusal(value: unknown): value is ComboRefusal {
  return typeof value === 'object' && value !== null && 'refusal' in value
}

/** The quote for `quantity` combos (raised to 1), or the first failing check as a coded refusal. */
export function combo_quote(combo: ComboView, picks: List<PickIn>, quantity: Whole): ComboQuote | ComboRefusal {
  return invoke('combo_quote', combo, picks, quantity)
}

export type AdmittingChoice = {
  id: string | null
  menu_item_id: string | null
  category_id: string | null
  surcharge: Piastres
  included_size_label: string | null
  size_surcharges: { size_label: string; surcharge: Piastres }[]
  sort: number
}

/** The slot's choice that admits the item (its own choice before its category's), or null. */
export function combo_choice_for(
  slot: SlotView,
  item_id: string,
  category_id?: Maybe<string>,
): AdmittingChoice | null {
  return invoke('combo_choice_for', slot, item_id, category_id)
}

/** The choice's surcharge plus the extra of the size (none: the surcharge alone). */
export function combo_choice_extra(choice: MenuChoice, size_label?: Maybe<string>): Piastres {
  return invoke('combo_choice_extra', choice, size_label)
}

/** What one combo of a cart line adds to the combo price. */
export function combo_extras(picks: List<PickShape>): Piastres {
  return invoke('combo_extras', picks)
}

export const combosOps = { combo_quote, combo_choice_for, combo_choice_extra, combo_extras }
