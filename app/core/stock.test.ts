import { readFileSync } from 'node:fs'
import path from 'node:path'
import { beforeAll, describe, expect, it } from 'vitest'

import {
  allowedTransferActions,
  loadCore,
  receiveCheck,
  transferActions,
  transferStatuses,
  type TavroCore,
} from './index'

const wasm = path.join(__dirname, '../../build/wasm/core/tavro-core-web.wasm')

let core: TavroCore

beforeAll(async () => {
  core = await loadCore({ wasmBinary: readFileSync(wasm) })
})

describe('stock rules through the WebAssembly core', () => {
  it('offers each status only its own actions', () => {
    const offered = Object.fromEntries(
      transferStatuses.map((status) => [
        status,
        transferActions.filter((action) => core.transfer_step(status, action) !== null),
      ]),
    )
    expect(offered).toEqual({
      requested: ['edit', 'accept', 'decline', 'cancel'],
      draft: ['edit', 'dispatch', 'cancel'],
      dispatched: ['receive', 'cancel'],
      received: [],
      cancelled: [],
    })
    expect(core.transfer_step('dispatched', 'cancel')).toEqual({
      side: 'source',
      cap: 'inventory.transfers.delete',
      next: 'cancelled',
    })
  })

  it('keeps the actions whose side and permission the user has', () => {
    const sourceSender = (side: string, cap: string) => side === 'source' && cap === 'inventory.transfers.create'
    expect(allowedTransferActions('requested', sourceSender)).toEqual(['accept', 'decline'])
    expect(allowedTransferActions('dispatched', sourceSender)).toEqual([])
    const destination = (side: string) => side === 'destination'
    expect(allowedTransferActions('dispatched', destination)).toEqual(['receive'])
    expect(allowedTransferActions('archived', () => true)).toEqual([])
  })

  it('reads a receiving refusal as a record', () => {
    expect(receiveCheck(5, -0.001, null)).toEqual({ refused: 'negative' })
    expect(receiveCheck(5, 4.9994)).toEqual({ arrival: 'short', difference: -0.001 })
  })

  it('checks arrivals, suggests replenishment and flags variances', () => {
    expect(core.check_receive_line(5, 5.2, null)).toBe('over_needs_note')
    expect(core.check_receive_line(5, 5.2, 'extra case')).toEqual({ arrival: 'over', difference: 0.2 })
    expect(
      core.replenish_suggest({
        on_hand: 8,
        par_min: 10,
        par_max: 30,
        in_transit: 5,
        open_inbound: 2,
        warehouse_on_hand: 40,
        warehouse_drafted_out: 30,
      }),
    ).toEqual({ need: 15, available: 10, suggested: 10 })
    expect(core.is_variance_flagged(10, 9, 10)).toBe(true)
    expect(core.is_variance_flagged(10, 9.01, 10)).toBe(false)
  })
})
