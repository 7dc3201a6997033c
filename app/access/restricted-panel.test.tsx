import { screen } from '@testing-library/react'
import { afterEach, describe, expect, it } from 'vitest'
import { renderApp } from '@/app/test-utils'
import { viewFromCatalogue } from './catalogue-view'
import { SIGNED_OUT_VIEW, publishPermissionView } from './use-permissions'

afterEach(() => publishPermissionView(SIGNED_OUT_VIEW))

describe('restricted pages', () => {
  it('a cashier gets the restricted panel on Roles & Permissions, and no Users entry in the navigation', async () => {
    publishPermissionView(viewFromCatalogue('teller'))
    await renderApp('/access/roles')
    expect(await screen.findByText('Not available on this account')).toBeInTheDocument()
    expect(screen.getByText('Only people who can see permissions can open this page.')).toBeInTheDocument()
    expect(screen.getByRole('heading', { name: 'Roles & Permissions' })).toBeInTheDocument()
    expect(screen.queryByRole('link', { name: 'Users & Permissions' })).toBeNull()
    expect(screen.getByRole('link', { name: 'Orders' })).toBeInTheDocument()
  })

  it('an owner opens the page', async () => {
    publishPermissionView(viewFromCatalogue('org_admin'))
    await renderApp('/access/roles')
    expect(await screen.findByRole('heading', { name: 'Roles & Permissions' })).toBeInTheDocument()
    expect(screen.queryByText('Not available on this account')).toBeNull()
  })
})
