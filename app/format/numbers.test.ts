import { describe, expect, it } from 'vitest'
import {
  compactMoney,
  initials,
  money,
  number,
  percent,
  piastresFromPounds,
  rateFractionFromPercent,
  ratePercentFromFraction,
  rateValue,
  share,
  signedMoney,
  unitLabel,
} from './numbers'

const LRI = '\u2066'
const PDI = '\u2069'

describe('money', () => {
  it.each([
    ['en', 123456, {}, 'EGP 1,234.56'],
    ['ar', 123456, {}, `${LRI}1,234.56${PDI} ج.م`],
    ['en', 123450, {}, 'EGP 1,234.50'],
    ['en', -1200, {}, '\u2212EGP 12.00'],
    ['en', -5, {}, '\u2212EGP 0.05'],
    ['en', 0, {}, 'EGP 0.00'],
    ['en', -0.4, {}, 'EGP 0.00'],
    ['ar', -5, {}, `${LRI}\u22120.05${PDI} ج.م`],
    ['en', 500, { signed: true }, '+EGP 5.00'],
    ['en', 0, { signed: true }, 'EGP 0.00'],
    ['en', 123456, { currency: false }, '1,234.56'],
    ['ar', -123456, { currency: false }, `${LRI}\u22121,234.56${PDI}`],
    ['en', 1250, { fractionDigits: 0 }, 'EGP 12.5'],
    ['en', 1200, { fractionDigits: 0 }, 'EGP 12'],
    ['en', 1250, { fractionDigits: 0, maxFractionDigits: 0 }, 'EGP 13'],
    ['en', 123456, { fractionDigits: 3 }, 'EGP 1,234.560'],
    ['ar', 100, { currencyCode: 'SAR' }, `${LRI}1.00${PDI} ر.س`],
    ['ar', 100, { currencyCode: 'USD' }, `${LRI}1.00${PDI} USD`],
  ] as const)('%s %d %j → %s', (language, piastres, options, expected) => {
    expect(money(language, piastres, options)).toBe(expected)
  })

  it('answers a dash for an absent or invalid amount', () => {
    expect(money('en', null)).toBe('—')
    expect(money('en', Number.NaN)).toBe('—')
  })

  it('signed and compact variants keep the sign and label rules', () => {
    expect(signedMoney('en', 250)).toBe('+EGP 2.50')
    expect(compactMoney('en', 120000)).toBe('EGP 1.2K')
    expect(compactMoney('en', -120000)).toBe('\u2212EGP 1.2K')
    expect(compactMoney('ar', 120000)).toMatch(new RegExp(`^${LRI}1\\.2\\s.+${PDI} ج\\.م$`))
  })
})

describe('numbers and per cents', () => {
  it('groups with Latin digits in both languages and uses a true minus', () => {
    expect(number('en', 1234567)).toBe('1,234,567')
    expect(number('ar', 1234567)).toBe('1,234,567')
    expect(number('ar', -42)).toBe('\u221242')
    expect(number('en', undefined)).toBe('0')
  })

  it('shows fractions as per cents with one fraction digit at most', () => {
    expect(percent('en', 0.25)).toBe('25%')
    expect(percent('ar', 0.25)).toBe('25%')
    expect(percent('en', 0.14)).toBe('14%')
    expect(percent('en', 0.14567)).toBe('14.6%')
    expect(share('en', 5, 0)).toBe('0%')
    expect(share('en', 1, 4)).toBe('25%')
  })
})

describe('conversions', () => {
  it.each([
    [12.34, 1234],
    [12.345, 1235],
    [0.005, 1],
    [-0.005, 0],
    [1.1, 110],
    [19.99, 1999],
  ])('%d pounds → %d piastres', (pounds, piastres) => {
    expect(piastresFromPounds(pounds)).toBe(piastres)
  })

  it('rates travel as fractions and are edited as per cents', () => {
    expect(ratePercentFromFraction(0.14)).toBe(14)
    expect(ratePercentFromFraction(0.145)).toBe(14.5)
    expect(ratePercentFromFraction(0.123456789)).toBe(12.3457)
    expect(rateFractionFromPercent(14.5)).toBe(0.145)
    expect(rateFractionFromPercent(14)).toBe(0.14)
    expect(rateFractionFromPercent(33.33333333)).toBe(0.333333)
  })

  it('reads the rate of a discount or charge record', () => {
    expect(rateValue({ value_rate: 0.1, value: 50, dtype: 'percentage' })).toBe(0.1)
    expect(rateValue({ value: 15, dtype: 'percentage' })).toBe(0.15)
    expect(rateValue({ value: 500, dtype: 'fixed' })).toBe(500)
    expect(rateValue(null)).toBeNull()
  })
})

describe('labels', () => {
  it('unit labels and initials', () => {
    expect(['g', 'kg', 'ml', 'l', 'pcs', 'box'].map(unitLabel)).toEqual(['g', 'kg', 'ml', 'L', 'pcs', 'box'])
    expect(initials('mona adel hassan')).toBe('MA')
    expect(initials('  Omar ')).toBe('O')
    expect(initials('منى عادل')).toBe('مع')
  })
})
