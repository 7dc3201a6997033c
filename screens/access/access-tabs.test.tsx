import { RouterProvider, createMemoryHistory, createRootRoute, createRouter } from '@tanstack/react-router'
import { render, screen, within } from '@testing-library/react'
import { afterEach, describe, expect, it } from 'vitest'
import { PLATFORM_VIEW, viewFromAnswer, type MyAccessAnswer } from '@/app/access/access-loader'
import { viewFromCatalogue } from '@/app/access/catalogue-view'
import { SIGNED_OUT_VIEW, publishPermissionView, type PermissionView } from '@/app/access/use-permissions'
import { initI18n } from '@/app/i18n'
import { AccessTabs } from './AccessTabs'

afterEach(() => publishPermissionView(SIGNED_OUT_VIEW))

async function renderTabs(address: string, view: PermissionView) {
  initI18n('en')
  publishPermissionView(view)
  const rootRoute = createRootRoute({ component: AccessTabs })
  const router = createRouter({
    routeTree: rootRoute,
    history: createMemoryHistory({ initialEntries: [address] }),
  })
  await router.load()
  render(<RouterProvider router={router} />)
  const nav = await screen.findByRole('navigation', { name: 'Access area' }).catch(() => null)
  return nav ? within(nav).getAllByRole('link') : []
}

const holding = (capabilities: string[]): PermissionView =>
  viewFromAnswer({
    user_id: 'u',
    epoch: 1,
    spec_version: 1,
    owner: false,
    platform: false,
    role_kinds: ['branch_manager'],
    capabilities,
    ask_manager: [],
    limits: {},
  } satisfies MyAccessAnswer)

describe('access area tabs', () => {
  it.each([
    ['an owner', viewFromCatalogue('org_admin'), ['Users', 'Roles & Permissions', 'Review']],
    ['a platform administrator', PLATFORM_VIEW, ['Users', 'Roles & Permissions', 'Review']],
    ['someone who only reads staff accounts', holding(['staff.users.read']), ['Users']],
    [
      'someone who manages roles and reviews',
      holding(['staff.roles.manage', 'approvals.review']),
      ['Roles & Permissions', 'Review'],
    ],
    ['a cashier', viewFromCatalogue('teller'), []],
  ])('%s sees the tabs of the pages they may open', async (_who, view, expected) => {
    const links = await renderTabs('/access/users', view)
    expect(links.map((l) => l.textContent)).toEqual(expected)
  })

  it('marks the page being shown and keeps the scope in each link', async () => {
    const links = await renderTabs('/access/review?branchId=b-1&preset=7d', viewFromCatalogue('org_admin'))
    const review = links.find((l) => l.textContent === 'Review')!
    expect(review).toHaveAttribute('aria-current', 'page')
    expect(links.find((l) => l.textContent === 'Users')).not.toHaveAttribute('aria-current')
    expect(links[0]!.getAttribute('href')).toBe('/access/users?branchId=b-1&preset=7d')
  })
})
