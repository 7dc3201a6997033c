// Till close reconciliation: the system's totals per payment method and what the person closing the till
// entered become the lines the close records (the drawer first), or a refusal that points at one method.
//
// Malformed records are raised as Errors ("invalid TillTotal: missing field 'is_cash'"); cash figures outside
// the signed 32-bit range with "expected a whole number in range". An unexplained disagreement is not raised:
// it is the result, a TillRefusal.

import type { Piastres, Whole } from './prices'
import { invoke } from './runtime'

type Maybe<T> = T | null | undefined

/** What the system recorded for one payment method during the till. */
export type TillTotal = {
  method: string
  payment_method_id?: Maybe<string>
  is_cash: boolean
  system_total: Whole
  order_count: Whole
}

/** What the person closing the till entered for one method; `method` and `status` are trimmed. */
export type TillInput = {
  method: string
  status: 'checked' | 'disagreed' | (string & {})
  declared_amount?: Maybe<Whole>
  note?: Maybe<string>
}

export type TillLineStatus = 'checked' | 'disagreed' | 'unreviewed'

export type TillLine = {
  method: string
  payment_method_id: string | null
  is_cash: boolean
  system_total: Piastres
  order_count: number
  status: TillLineStatus
  declared_amount: Piastres | null
  note: string | null
}

/** A disagreement without its amount or note; code null: a status that is neither "checked" nor "disagreed". */
export type TillRefusal = {
  code: 'RECONCILIATION_AMOUNT_REQUIRED' | 'RECONCILIATION_NOTE_REQUIRED' | null
  method: string
}

export function isTillRefusal(plan: TillLine[] | TillRefusal): plan is TillRefusal {
  return !Array.isArray(plan)
}

/**
 * The reconciliation lines of a till close: the drawer (counted against expected cash, never refused), then one
 * line per other method in the order of the totals, then methods entered without a system total. Lenient fills
 * in missing explanations instead of refusing.
 */
export function till_plan_lines(
  totals: Iterable<TillTotal>,
  counted_cash: Whole,
  expected_cash: Whole,
  cash_note: Maybe<string>,
  inputs: Iterable<TillInput>,
  lenient: boolean,
): TillLine[] | TillRefusal {
  return invoke<TillLine[] | TillRefusal>(
    'till_plan_lines',
    totals,
    counted_cash,
    expected_cash,
    cash_note ?? null,
    inputs,
    lenient,
  )
}

/** One payment row of the "Close till" dialog as typed: the amount stays empty (null) until something is entered. */
export type TillRow = {
  method: string
  system_total: Whole
  status: 'checked' | 'disagreed'
  declared_amount: Maybe<Whole>
  note: Maybe<string>
}

/**
 * Whether a row still lacks its amount or note, by the same rule as the close: the row alone, an entered amount
 * given as 0, no cash figures. Returns the refusal, or null when the row is complete.
 */
export function tillRowRefusal(row: TillRow): TillRefusal | null {
  const total: TillTotal = { method: row.method, is_cash: false, system_total: row.system_total, order_count: 0 }
  const input: TillInput = {
    method: row.method,
    status: row.status,
    declared_amount: row.declared_amount == null ? null : 0,
    note: row.note ?? null,
  }
  const plan = till_plan_lines([total], 0, 0, null, [input], false)
  return isTillRefusal(plan) ? plan : null
}

export const tillOps = { till_plan_lines }
