import { describe, expect, it } from 'vitest'
import { field, listSearch, parseField, parseListValues } from './list-search'
import { validateOrdersSearch } from '@/screens/sales/routes'

describe('list filter kinds', () => {
  it.each([
    ['string', field.string(), 'abc', 'abc'],
    ['string from a number', field.string(), 42, '42'],
    ['string from NaN', field.string(), Number.NaN, undefined],
    ['enum listed', field.enum(['all', 'voided']), 'voided', 'voided'],
    ['enum not listed', field.enum(['all', 'voided']), 'open', undefined],
    ['int numeric text', field.int(0, 5), ' 12 ', 12],
    ['int below minimum', field.int(3, 5), 2, undefined],
    ['int fraction', field.int(0, 5), 2.5, undefined],
    ['int blank', field.int(0, 5), '  ', undefined],
    ['page', field.page(), '3', 3],
    ['page zero', field.page(), 0, undefined],
    ['bool "1"', field.bool(), '1', true],
    ['bool 0', field.bool(), 0, false],
    ['bool other', field.bool(), 'yes', undefined],
    ['date', field.date(), '2026-12-15', '2026-12-15'],
    ['date malformed', field.date(), '15/12/2026', undefined],
    ['sort descending', field.sort(), '-created_at', '-created_at'],
    ['sort with spaces', field.sort(), 'name desc', undefined],
  ])('%s', (_, spec, raw, expected) => {
    expect(parseField(spec, raw)).toBe(expected)
  })

  it('defaults fill the fields that are absent or do not parse', () => {
    const spec = { status: field.enum(['all', 'voided']), page: field.page(), q: field.string() }
    expect(parseListValues(spec, { status: 'bogus', page: -1 })).toEqual({ status: 'all', page: 1, q: '' })
  })

  it('the search validator keeps no default values and drops unparsable ones', () => {
    const validate = listSearch({ status: field.enum(['all', 'voided']), page: field.page() }, ['edit'])
    expect(validate({ status: 'all', page: 2, edit: 'new' })).toEqual({
      status: undefined,
      page: 2,
      edit: 'new',
    })
    expect(validate({ status: 'nope', page: 'x' })).toEqual({
      status: undefined,
      page: undefined,
      edit: undefined,
    })
  })

  it('orders take the till from till_id or shift_id when till is absent', () => {
    expect(validateOrdersSearch({ till_id: 't1' }).till).toBe('t1')
    expect(validateOrdersSearch({ shift_id: 's1' }).till).toBe('s1')
    expect(validateOrdersSearch({ till: 'a', till_id: 'b' }).till).toBe('a')
    expect(validateOrdersSearch({ till_id: 't1' }).till_id).toBeUndefined()
  })
})
