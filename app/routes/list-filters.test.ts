import { describe, expect, it } from 'vitest'
import { createGuardedStorage } from '@/app/storage/guarded-storage'
import {
  applyPatch,
  clearRememberedFilters,
  encodeValues,
  isFilteredBy,
  recall,
  remember,
  rememberKey,
  restoredSearch,
} from './list-filters'
import { field, parseListValues } from './list-search'
import { ordersFilters } from '@/screens/sales/routes'

const spec = {
  tab: field.enum(['items', 'addons'], { keepsPage: true }),
  status: field.enum(['all', 'voided']),
  till: field.string({ branchScoped: true }),
  sort: field.sort(),
  page: field.page(),
}

describe('list filter changes', () => {
  const base = parseListValues(spec, { page: 3 })

  it('a filter change sends the list back to page 1; a keeps-page field does not', () => {
    expect(applyPatch(spec, base, { status: 'voided' })).toMatchObject({ status: 'voided', page: 1 })
    expect(applyPatch(spec, base, { tab: 'addons' })).toMatchObject({ tab: 'addons', page: 3 })
    expect(applyPatch(spec, base, { status: 'voided', page: 2 })).toMatchObject({ page: 2 })
  })

  it('an absent value means the default, and defaults leave the address', () => {
    const next = applyPatch(spec, { ...base, status: 'voided' }, { status: undefined })
    expect(next.status).toBe('all')
    expect(encodeValues(spec, next)).toEqual({
      tab: undefined,
      status: undefined,
      till: undefined,
      sort: undefined,
      page: undefined,
    })
  })

  it('keeps-page and sort fields do not make a list filtered', () => {
    expect(isFilteredBy(spec, parseListValues(spec, { tab: 'addons', sort: '-name', page: 4 }))).toBe(false)
    expect(isFilteredBy(spec, parseListValues(spec, { status: 'voided' }))).toBe(true)
    expect(isFilteredBy(spec, parseListValues(spec, { status: 'voided' }), ['status'])).toBe(false)
  })
})

describe('remembered list filters', () => {
  const storage = createGuardedStorage(() => undefined)
  const key = rememberKey('u1', 'o1', '/orders')

  it('reopening the orders list without filters restores "voided" on page 1', () => {
    remember(storage, key, { status: 'voided' }, null)
    expect(restoredSearch(ordersFilters, { preset: '30d' }, recall(storage, key))).toEqual({
      preset: '30d',
      status: 'voided',
    })
  })

  it('an address that already filters is left alone; nothing remembered means nothing restored', () => {
    remember(storage, key, { status: 'voided' }, null)
    expect(restoredSearch(ordersFilters, { pay: 'cash' }, recall(storage, key))).toBeNull()
    expect(restoredSearch(ordersFilters, {}, recall(storage, rememberKey('u2', 'o1', '/orders')))).toBeNull()
  })

  it('branch-scoped values come back only for the branch they were set in', () => {
    remember(storage, key, { till: 't9', status: 'voided' }, 'b1')
    expect(restoredSearch(ordersFilters, { branchId: 'b1' }, recall(storage, key))).toMatchObject({
      till: 't9',
    })
    expect(restoredSearch(ordersFilters, { branchId: 'b2' }, recall(storage, key))).toEqual({
      branchId: 'b2',
      status: 'voided',
    })
  })

  it('an empty set removes the key; sign-out clears every list', () => {
    remember(storage, key, {}, null)
    expect(storage.getItem(key)).toBeNull()
    remember(storage, key, { status: 'voided' }, null)
    storage.setItem('tavro.app', '{}')
    clearRememberedFilters(storage)
    expect(storage.keys()).toEqual(['tavro.app'])
  })

  it('the key names user, organisation and path, "_" when unknown', () => {
    expect(rememberKey(null, null, '/inventory/counts')).toBe('tavro.list._:_:/inventory/counts')
  })
})
