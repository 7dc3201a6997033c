import { readFileSync } from 'node:fs'
import path from 'node:path'
import { beforeAll, describe, expect, it } from 'vitest'

import { quickRange } from '../time/quick-ranges'
import { loadCore, payPeriodRange, type TavroCore } from './index'

const wasm = path.join(__dirname, '../../build/wasm/core/tavro-core-web.wasm')

let core: TavroCore

beforeAll(async () => {
  core = await loadCore({ wasmBinary: readFileSync(wasm) })
})

describe('pay rules through the WebAssembly core', () => {
  it('gives the pay period of a day as two business days', () => {
    expect(core.pay_period('2025-03-10', 26)).toEqual(['2025-02-26', '2025-03-25'])
    expect(core.pay_period('2025-3-26', 26n)).toEqual(['2025-03-26', '2025-04-25'])
  })

  it('feeds the pay-period quick ranges of the date-range picker', () => {
    const pay = { payPeriod: payPeriodRange, periodStartDay: 26 }
    expect(quickRange('this_period', '2025-03-10', pay)).toEqual({ from: '2025-02-26', to: '2025-03-25' })
    expect(quickRange('last_period', '2025-03-10', pay)).toEqual({ from: '2025-01-26', to: '2025-02-25' })
    // A missing start day means periods are calendar months.
    const months = { payPeriod: payPeriodRange, periodStartDay: null }
    expect(quickRange('this_period', '2024-02-10', months)).toEqual({ from: '2024-02-01', to: '2024-02-29' })
  })

  it('previews rates, rungs and deductions in whole piastres', () => {
    expect(core.rates({ monthly: 520_000 }, 26, 480)).toEqual({ monthly: 520_000, daily: 20_000, hourly: 2_500 })
    const ladder = [
      { from_minutes: 0, to_minutes: 15, kind: 'piastres' as const, value: 0 },
      { from_minutes: 16, to_minutes: 30, kind: 'minutes' as const, value: 15 },
      { from_minutes: 31, kind: 'day_fraction' as const, value: 0.5 },
    ]
    const position = core.select_late_tier(ladder, 45)
    expect(position).toBe(2)
    expect(core.late_deduction_piastres(ladder[1]!, 520_000, 26, 480)).toBe(625)
    expect(core.absence_deduction_piastres(520_000, 26, 1, 1.5)).toBe(30_000)
    expect(core.first_pay(1001, '2025-04-16', 1)).toEqual({
      from: '2025-04-16',
      to: '2025-04-30',
      days: 15,
      period_days: 30,
      piastres: 501,
    })
  })

  it('raises refusals as errors the previews can catch', () => {
    expect(() => core.pay_period('2025-02-29', 1)).toThrow(new Error('expected a YYYY-MM-DD date'))
    expect(() => core.absence_deduction_piastres(520_000, Number.NaN, 1, 1)).toThrow(
      new Error('expected a finite number'),
    )
    expect(() => core.rates('monthly' as never, 26, 480)).toThrow(/TypedRate/)
  })
})
