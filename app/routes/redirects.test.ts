import { describe, expect, it } from 'vitest'
import { resolveRedirect } from './redirects'

describe('redirects', () => {
  it.each([
    ['/users', { edit: 'x', branches: 'y', other: 'z' }, '/access/users', { edit: 'x', branches: 'y' }],
    ['/permissions', { user: 'u1', role: 'r' }, '/access/roles', { user: 'u1' }],
    ['/shifts', { teller: 't', today: true }, '/tills', { teller: 't', today: true }],
    ['/qr', { edit: 'x' }, '/settings/qr', {}],
    ['/insights/profitability', {}, '/reports/operations', {}],
    ['/inventory/reports', {}, '/reports/inventory', {}],
    ['/menu', { q: 'tea' }, '/menu/items', {}],
    ['/delivery/channels', {}, '/menu/pricing', {}],
    ['/inventory', {}, '/inventory/today', {}],
    ['/kitchen/routing', {}, '/settings/kitchen-routing', {}],
    ['/access', {}, '/access/users', {}],
  ])('%s goes to its new home keeping only the named parameters', (from, search, to, kept) => {
    expect(resolveRedirect(from, search)).toMatchObject({ to, search: kept })
  })

  it('keeps a named parameter only when it is present', () => {
    expect(resolveRedirect('/users', { edit: 'new' })?.search).toEqual({ edit: 'new' })
  })

  it('replaces the history entry only for the tills redirect', () => {
    expect(resolveRedirect('/shifts', {})?.replace).toBe(true)
    expect(resolveRedirect('/users', {})?.replace).toBe(false)
  })

  it('matches paths exactly: deeper paths are not redirects', () => {
    expect(resolveRedirect('/menu/items', {})).toBeNull()
    expect(resolveRedirect('/inventory/today', {})).toBeNull()
    expect(resolveRedirect('/access/users', {})).toBeNull()
  })
})
