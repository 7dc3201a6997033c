// Stock rules: replenishment suggestions, receiving checks, the transfer state machine and count variance flags.
// Quantities are compared in thousandths of the ingredient's unit. The operations are generated from the core's
// declarations (app/core/generated); check_receive_line returns the refusal code itself (a text) in place of the
// record, transfer_step null when the action is not allowed from the status.

import { check_receive_line, transfer_step } from './generated/operations'
import type { LineCheck, ReceiveRefusal, Side, TransferAction, TransferStatus } from './generated/types'

export const transferStatuses: readonly TransferStatus[] = [
  'requested',
  'draft',
  'dispatched',
  'received',
  'cancelled',
] as const
/** In the order the transfers screen offers them. */
export const transferActions: readonly TransferAction[] = [
  'edit',
  'accept',
  'decline',
  'dispatch',
  'receive',
  'cancel',
] as const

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
