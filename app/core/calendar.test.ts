import { readFileSync } from 'node:fs'
import path from 'node:path'
import { beforeAll, describe, expect, it } from 'vitest'

import { loadCore, type TavroCore } from './index'

const wasm = path.join(__dirname, '../../build/wasm/core/tavro-core-web.wasm')

let core: TavroCore

beforeAll(async () => {
  core = await loadCore({ wasmBinary: readFileSync(wasm) })
})

describe('the business calendar through the WebAssembly core', () => {
  it('turns over the business day at local midnight in Cairo', () => {
    expect(core.business_date('Africa/Cairo', Date.UTC(2025, 2, 6, 22, 30))).toBe('2025-03-07')
    expect(core.business_date('Africa/Cairo', Date.UTC(2025, 2, 6, 22) - 1)).toBe('2025-03-06')
    expect(core.local_parts('Africa/Cairo', Date.UTC(2025, 2, 7, 8, 14, 59, 999))).toEqual({
      date: '2025-03-07',
      hour: 10,
      minute: 14,
    })
  })

  it('gives the short and long days of the clock changes', () => {
    const [springStart, springEnd] = core.day_bounds('Africa/Cairo', '2025-04-25')
    expect(new Date(springStart).toISOString()).toBe('2025-04-24T22:00:00.000Z')
    expect(springEnd - springStart).toBe(23 * 3_600_000)
    expect(core.local_instant('Africa/Cairo', '2025-04-25', 0, 30)).toBe(Date.UTC(2025, 3, 24, 22, 30))
    expect(core.local_instant('Africa/Cairo', '2025-10-30', 23, 30)).toBe(Date.UTC(2025, 9, 30, 20, 30))
    expect(core.week_start('2025-3-14')).toBe('2025-03-08')
  })

  it('raises refusals as errors carrying the refusal text', () => {
    expect(() => core.business_date('africa/cairo', 0)).toThrow(
      new Error('unknown time zone, or one this build leaves out'),
    )
    expect(() => core.day_bounds('Africa/Cairo', '2025-02-29')).toThrow(new Error('expected a YYYY-MM-DD date'))
    expect(() => core.local_parts('Africa/Cairo', 1.5)).toThrow(new Error('expected a whole number in range'))
  })

  it('counts a night on the day it started when the day starts at a cut-over', () => {
    // Cairo on UTC+2, the day starting at 03:00: 01:30 on the 7th is still the 6th.
    const night = Date.UTC(2025, 2, 6, 23, 30)
    expect(core.business_date_cut('Africa/Cairo', night, 180)).toBe('2025-03-06')
    expect(core.business_date_cut('Africa/Cairo', night, 0)).toBe(core.business_date('Africa/Cairo', night))
    expect(core.day_bounds_cut('Africa/Cairo', '2025-03-07', 180)).toEqual([
      Date.UTC(2025, 2, 7, 1),
      Date.UTC(2025, 2, 8, 1),
    ])
    expect(() => core.day_bounds_cut('Africa/Cairo', '2025-03-07', 360)).toThrow(
      new Error('expected a whole number in range'),
    )
  })
})
