import { describe, expect, it } from 'vitest'
import { poundsTextFromUnitCost, shiftDecimalText, unitCostFromPoundsText } from './unit-cost'

describe('unit costs typed in pounds', () => {
  it.each([
    ['12.3456', 1234.56],
    ['0.125', 12.5],
    ['0.035', 3.5],
    ['0.0325', 3.25],
    ['25', 2500],
    ['.5', 50],
    [' 1.10 ', 110],
    ['0.00000001', 0.000001],
  ])('%s EGP is %s piastres, the fraction kept', (typed, piastres) => {
    expect(unitCostFromPoundsText(typed)).toEqual({ ok: true, piastres })
  })

  it('reads a blank cost as none', () => {
    expect(unitCostFromPoundsText('  ')).toEqual({ ok: true, piastres: null })
  })

  it.each(['-1', 'abc', '1.2.3', '1e3', '.', '0.00000000001'])('refuses %s', (typed) => {
    expect(unitCostFromPoundsText(typed)).toEqual({ ok: false })
  })

  it('shows a stored cost back in pounds exactly', () => {
    expect(poundsTextFromUnitCost(3.25)).toBe('0.0325')
    expect(poundsTextFromUnitCost(1234.56)).toBe('12.3456')
    expect(poundsTextFromUnitCost(9000)).toBe('90')
    expect(poundsTextFromUnitCost(0.000001)).toBe('0.00000001')
    expect(poundsTextFromUnitCost(null)).toBe('')
  })

  it('moves the point either way without binary arithmetic', () => {
    expect(shiftDecimalText('28', -3)).toBe('0.028')
    expect(shiftDecimalText('0.028', 3)).toBe('28')
    expect(shiftDecimalText('1.5', 0)).toBe('1.5')
    expect(shiftDecimalText('0.000', 2)).toBe('0')
  })
})
