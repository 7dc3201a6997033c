// Stock rules: replenishment suggestions, receiving checks, the transfer state machine and count variance flags.
// Quantities are compared in thousandths of the ingredient's unit.

import { invoke } from './runtime'

export type ReplenishInput = {
  on_hand: number
  /** Reorder point. */
  par_min: number
  par_max?: number | null
  in_transit: number
  open_inbound: number
  warehouse_on_hand: number
  warehouse_drafted_out: number
}

export type Suggestion = { need: number; available: number; suggested: number }

export type Arrival = 'exact' | 'short' | 'over'
export type LineCheck = { arrival: Arrival; difference: number }
export type ReceiveRefusal = 'negative' | 'over_needs_note'

export const transferStatuses = ['requested', 'draft', 'dispatched', 'received', 'cancelled'] as const
export type TransferStatus = (typeof transferStatuses)[number]
/** In the order the transfers screen offers them. */
export const transferActions = ['edit', 'accept', 'decline', 'dispatch', 'receive', 'cancel'] as const
export type TransferAction = (typeof transferActions)[number]
export type Side = 'source' | 'destination'

export type TransferStep = { side: Side; cap: string; next: TransferStatus }

export function replenish_suggest(input: ReplenishInput): Suggestion {
  return invoke('replenish_suggest', input)
}

/** The arrival of a line, or the refusal code itself (a text). */
export function check_receive_line(
  expected: number,
  received: number,
  note?: string | null,
): LineCheck | ReceiveRefusal {
  return invoke('check_receive_line', expected, received, note)
}

/** The step the action takes from the status, or null when it is not allowed there. */
export function transfer_step(status: TransferStatus, action: TransferAction): TransferStep | null {
  return invoke('transfer_step', status, action)
}

/** Whether the count differs from the book by at least the threshold percentage (boundary included). */
export function is_variance_flagged(book: number, counted: number, threshold_pct: number): boolean {
  return invoke('is_variance_flagged', book, counted, threshold_pct)
}

/** A receiving check as the screens hold it: a refusal reads as a record with one field `refused`. */
export function receiveCheck(
  expected: number,
  received: number,
  note?: string | null,
): LineCheck | { refused: ReceiveRefusal } {
  const result = check_receive_line(expected, received, note)
  return typeof result === 'string' ? { refused: result } : result
}

/**
 * The actions a user may take on a transfer, in the order screens offer them: those with a step from the status
 * whose side and permission `canAct` grants (the user works at that side's branch and holds the step's `cap`
 * there). A status outside the list allows nothing.
 */
export function allowedTransferActions(
  status: string,
  canAct: (side: Side, cap: string) => boolean,
): TransferAction[] {
  if (!(transferStatuses as readonly string[]).includes(status)) return []
  return transferActions.filter((action) => {
    const step = transfer_step(status as TransferStatus, action)
    return step !== null && canAct(step.side, step.cap)
  })
}

export const stockOps = { replenish_suggest, check_receive_line, transfer_step, is_variance_flagged }
