import { screen } from '@testing-library/react'
import { describe, expect, it } from 'vitest'
import { remember, rememberKey } from '@/app/routes/list-filters'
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
