import { screen } from '@testing-library/react'
import { describe, expect, it } from 'vitest'
import { remember, rememberKey } from '@/app/routes/list-filters'
import { clearedLegacyRange } from '@/app/routes/scope-search'
import { sessionStore } from '@/app/storage/guarded-storage'
import { TEST_OWNER, renderApp } from '@/app/test-utils'

describe('route table', () => {
  it('an old address redirects to its new home keeping the named parameters only', async () => {
    const { router } = await renderApp('/users?edit=x&branches=y&other=z')
    await screen.findByRole('heading', { name: 'Users' })
    expect(router.state.location.pathname).toBe('/access/users')
    expect(router.state.location.search).toMatchObject({ edit: 'x', branches: 'y' })
    expect(router.state.location.search).not.toHaveProperty('other')
  })

  it('opening the orders list without filters brings back the ones left in this tab', async () => {
    remember(
      sessionStore,
      rememberKey(TEST_OWNER.id, TEST_OWNER.org_id, '/orders'),
      { status: 'voided' },
      null,
    )
    const { router } = await renderApp('/orders')
    await screen.findByRole('heading', { name: 'Orders' })
    expect(router.state.location.search).toMatchObject({ status: 'voided' })
    expect(router.state.location.search).not.toHaveProperty('page')
    sessionStore.removeItem(rememberKey(TEST_OWNER.id, TEST_OWNER.org_id, '/orders'))
  })

  it('orders accept till_id as the till filter', async () => {
    const { router } = await renderApp('/orders?till_id=t1')
    await screen.findByRole('heading', { name: 'Orders' })
    expect(router.state.location.search).toMatchObject({ till: 't1' })
  })

  it('a parameter that does not parse falls back instead of failing', async () => {
    const { router } = await renderApp('/inventory/counts?cfilter=bogus&page=-3')
    await screen.findByRole('heading', { name: 'Stock counts' })
    expect(router.state.location.search).not.toHaveProperty('cfilter', 'bogus')
  })
})

describe('scroll restoration', () => {
  it('keys a list by its full address, filters included', async () => {
    const { QueryClient } = await import('@tanstack/react-query')
    const { createAppRouter } = await import('@/app/router')
    const router = createAppRouter(new QueryClient())
    const key = router.options.getScrollRestorationKey!({
      pathname: '/orders',
      href: '/orders?status=voided',
      state: { __TSR_key: 'entry-1' },
    } as never)
    expect(key).toBe('/orders?status=voided')
    const other = router.options.getScrollRestorationKey!({
      pathname: '/settings',
      href: '/settings',
      state: { __TSR_key: 'entry-2' },
    } as never)
    expect(other).toBe('entry-2')
  })
})

describe('scope period beside list filters of the same name', () => {
  it('/customers?from=pos keeps its source filter', async () => {
    const { router } = await renderApp('/customers?from=pos')
    await screen.findByRole('heading', { name: 'Customers' })
    expect(router.state.location.search).toMatchObject({ from: 'pos' })
  })

  it('choosing a header period leaves the attendance date filters alone', async () => {
    const { router } = await renderApp('/staff/attendance?from=2026-03-01&to=2026-03-31')
    await screen.findByRole('heading', { name: 'Attendance' })
    await router.navigate({
      to: '.',
      search: (prev: Record<string, unknown>) => ({
        ...prev,
        ...clearedLegacyRange(prev),
        preset: 'custom',
        scopeFrom: '2026-02-01T00:00:00.000Z',
        scopeTo: '2026-02-28T00:00:00.000Z',
      }),
    } as never)
    expect(router.state.location.search).toMatchObject({ from: '2026-03-01', to: '2026-03-31' })
  })
})

describe('unfinished set-up', () => {
  it('sends the owner to the set-up page, which offers the skip back to the dashboard', async () => {
    const { default: userEvent } = await import('@testing-library/user-event')
    const { router } = await renderApp('/orders', {
      routes: { 'GET /orgs/org-1/onboarding': { status: 200, data: { completed: false, steps: [] } } },
    })
    const skip = await screen.findByRole('button', { name: 'Skip for now' }, { timeout: 5000 })
    expect(router.state.location.pathname).toBe('/onboarding')
    await userEvent.click(skip)
    await screen.findByRole('heading', { name: /^Welcome back/, level: 1 })
    expect(router.state.location.pathname).toBe('/')
    sessionStore.removeItem('tavro.onboarding.skip')
  })
})
