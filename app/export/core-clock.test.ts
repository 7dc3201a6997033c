// Date cells through the core's own calendar (the tz database the tills use), as the application
// writes them, checked against the platform's tz data on either side of Cairo's clock changes.
import { readFileSync } from 'node:fs'
import path from 'node:path'
import { beforeAll, describe, expect, it } from 'vitest'
import { loadCore, local_parts } from '@/app/core'
import { dateSerial } from './cells'
import { platformLocalParts } from './testing'
import type { LocalPartsFn } from './types'

const coreLocalParts: LocalPartsFn = (instantMs, timeZone) => local_parts(timeZone, instantMs)
const serialOf = (iso: string) => Date.parse(`${iso}Z`) / 86_400_000 + 25_569

beforeAll(async () => {
  await loadCore({
    wasmBinary: readFileSync(path.join(__dirname, '../../build/wasm/core/tavro-core-web.wasm')),
  })
})

describe('date cells on the core calendar', () => {
  it('writes 22:30 UTC on 31 January as 1 February 00:30 for Cairo', () => {
    expect(dateSerial(Date.UTC(2026, 0, 31, 22, 30), 'Africa/Cairo', coreLocalParts)).toBeCloseTo(
      serialOf('2026-02-01T00:30:00'),
      9,
    )
  })

  it.each([
    ['before summer time', Date.UTC(2025, 3, 24, 21, 59, 30, 250)],
    ['as summer time starts', Date.UTC(2025, 3, 24, 22, 0, 0)],
    ['in summer', Date.UTC(2025, 6, 1, 12, 0, 59, 999)],
    ['as summer time ends', Date.UTC(2025, 9, 30, 21, 0, 0)],
    ['after summer time', Date.UTC(2025, 9, 30, 22, 15, 5)],
  ])('agrees with the platform %s', (_, instant) => {
    expect(dateSerial(instant, 'Africa/Cairo', coreLocalParts)).toBe(
      dateSerial(instant, 'Africa/Cairo', platformLocalParts),
    )
  })

  it('leaves the cell empty for a zone the core does not know', () => {
    expect(dateSerial(Date.UTC(2026, 0, 1), 'africa/cairo', coreLocalParts)).toBeNull()
  })
})
