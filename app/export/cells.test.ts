import { describe, expect, it } from 'vitest'
import { cellValue, dateSerial } from './cells'
import { platformLocalParts } from './testing'
import type { ColumnType } from './types'

const ctx = { timeZone: 'Africa/Cairo', localParts: platformLocalParts }
/** The serial of a wall-clock time read as UTC. */
const serialOf = (iso: string) => Date.parse(`${iso}Z`) / 86_400_000 + 25_569

describe('cell values by column type', () => {
  it.each<[ColumnType | undefined, unknown, number | string | null]>([
    ['money', 1050, 10.5],
    ['money', 2000, 20],
    ['money', '1050', 0],
    ['money', null, null],
    ['moneyRaw', 10.5, 10.5],
    ['number', '3.25', 3.25],
    ['number', 'abc', 0],
    ['integer', 7, 7],
    ['percent', 0.125, 0.125],
    ['bool', true, '✓'],
    ['bool', false, '—'],
    ['text', 42, '42'],
    [undefined, 'plain', 'plain'],
    ['text', undefined, null],
    ['date', 'not a date', null],
  ])('%s of %j is %j', (type, value, expected) => {
    expect(cellValue(type, value, ctx)).toBe(expected)
  })
})

describe('date serials of the business wall clock', () => {
  it('writes 22:30 UTC on 31 January as 1 February 00:30 in Cairo', () => {
    const instant = Date.UTC(2026, 0, 31, 22, 30)
    expect(dateSerial(instant, 'Africa/Cairo', platformLocalParts)).toBeCloseTo(
      serialOf('2026-02-01T00:30:00'),
      9,
    )
    expect(cellValue('dateTime', new Date(instant).toISOString(), ctx)).toBeCloseTo(
      serialOf('2026-02-01T00:30:00'),
      9,
    )
  })

  it('keeps the seconds and milliseconds the calendar leaves out', () => {
    const instant = Date.UTC(2026, 5, 15, 9, 14, 59, 999)
    // Cairo keeps summer time in June (UTC+3).
    expect(dateSerial(instant, 'Africa/Cairo', platformLocalParts)).toBeCloseTo(
      serialOf('2026-06-15T12:14:59.999'),
      9,
    )
  })

  it('is the same serial whatever zone the reading computer is in', () => {
    const instant = Date.UTC(2026, 2, 1, 0, 0)
    expect(dateSerial(instant, 'UTC', platformLocalParts)).toBe(46082)
  })

  it('leaves the cell empty when the date is invalid or the calendar refuses it', () => {
    const refuse = () => {
      throw new Error('unknown time zone')
    }
    expect(dateSerial(Date.UTC(2026, 0, 1), 'Nowhere/Else', refuse)).toBeNull()
    expect(dateSerial(1.5, 'UTC', platformLocalParts)).toBeNull()
    expect(dateSerial('', 'UTC', platformLocalParts)).toBeNull()
  })
})
