// Combos: the quote of a combo for the picks made, the choice of a slot that admits an item, and what a combo
// adds to a cart line. Amounts are whole piastres. The records and operations are generated from the core's
// declarations (app/core/generated); combo_quote returns its coded refusal (ComboRefusal) rather than throwing.

import type { ChoiceViewResult, ComboRefusal } from './generated/types'

/** The choice of a slot that admits an item, as combo_choice_for returns it. */
export type AdmittingChoice = ChoiceViewResult

export function isComboRefusal(value: unknown): value is ComboRefusal {
  return typeof value === 'object' && value !== null && 'refusal' in value
}
