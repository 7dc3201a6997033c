import { readFileSync } from 'node:fs'
import path from 'node:path'
import { beforeAll, describe, expect, it } from 'vitest'

import { isTillRefusal, loadCore, tillRowRefusal, type TavroCore } from './index'

const wasm = path.join(__dirname, '../../build/wasm/core/tavro-core-web.wasm')

let core: TavroCore

beforeAll(async () => {
  core = await loadCore({ wasmBinary: readFileSync(wasm) })
})

describe('till close through the WebAssembly core', () => {
  it('tells the lines of a close from a refusal by their shape', () => {
    const totals = [
      { method: 'cash', is_cash: true, system_total: 80_000, order_count: 31 },
      { method: 'card', is_cash: false, system_total: 120_000, order_count: 14 },
    ]
    const lines = core.till_plan_lines(totals, 10_000, 10_500, null, [{ method: 'card', status: 'checked' }], false)
    expect(isTillRefusal(lines)).toBe(false)
    expect(lines).toMatchObject([
      { method: 'cash', status: 'disagreed', system_total: 10_500, declared_amount: 10_000 },
      { method: 'card', status: 'checked', declared_amount: null },
    ])
    const refused = core.till_plan_lines(totals, 0, 0, null, [{ method: 'card', status: 'disagreed' }], false)
    expect(isTillRefusal(refused) && refused).toEqual({ code: 'RECONCILIATION_AMOUNT_REQUIRED', method: 'card' })
  })

  it('checks one dialog row as the close will', () => {
    const row = { method: 'card', system_total: 5_000, status: 'disagreed' as const }
    expect(tillRowRefusal({ ...row, declared_amount: null, note: 'lost slip' })?.code).toBe(
      'RECONCILIATION_AMOUNT_REQUIRED',
    )
    expect(tillRowRefusal({ ...row, declared_amount: 4_000, note: '   ' })?.code).toBe('RECONCILIATION_NOTE_REQUIRED')
    // Whatever amount was typed, zero stands in for it: a row is complete once both are there.
    expect(tillRowRefusal({ ...row, declared_amount: 4_000, note: 'lost slip' })).toBeNull()
    expect(tillRowRefusal({ ...row, status: 'checked', declared_amount: null, note: null })).toBeNull()
  })
})
