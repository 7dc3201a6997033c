import { act, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it } from 'vitest'
import { SIGNED_OUT_VIEW, publishPermissionView } from '@/app/access/use-permissions'
import { preferences, preferencesStore } from '@/app/preferences/app-preferences'
import { renderApp, TEST_OWNER } from '@/app/test-utils'

const sell = ['orders.read', 'floor.layout.read', 'bookings.read', 'till.read', 'customers.view']

afterEach(() => {
  publishPermissionView(SIGNED_OUT_VIEW)
  preferences.setSidebarCollapsed(false)
})

describe('application layout', () => {
  it('folds a group of five to four entries and a "1 more" toggle that becomes "Show less"', async () => {
    publishPermissionView({ ...SIGNED_OUT_VIEW, permissions: new Set(sell) })
    await renderApp('/orders')
    const group = await screen.findByRole('region', { name: 'Sell' })
    expect(within(group).queryByRole('link', { name: 'Customers' })).toBeNull()
    await userEvent.click(within(group).getByRole('button', { name: '1 more' }))
    expect(within(group).getByRole('link', { name: 'Customers' })).toBeInTheDocument()
    expect(within(group).getByRole('button', { name: 'Show less' })).toBeInTheDocument()
  })

  it('marks the active entry and shows the hidden one when it is the current page', async () => {
    publishPermissionView({ ...SIGNED_OUT_VIEW, permissions: new Set(sell) })
    await renderApp('/customers')
    const group = await screen.findByRole('region', { name: 'Sell' })
    expect(within(group).getByRole('link', { name: 'Customers' })).toHaveAttribute('aria-current', 'page')
    expect(within(group).getByRole('link', { name: 'Orders' })).not.toHaveAttribute('aria-current')
  })

  it('fills the scope from the preferences when the address has none', async () => {
    preferencesStore.set({ scopePreset: '7d', selectedBranchId: 'b-1' })
    const { router } = await renderApp('/orders')
    await screen.findByRole('heading', { name: 'Orders' })
    await act(async () => {})
    expect(router.state.location.search).toMatchObject({ branchId: 'b-1', preset: '7d' })
    preferencesStore.set({ scopePreset: '30d', selectedBranchId: null })
  })

  it('Ctrl+B folds the sidebar to icons, remembers it, writes the sidebar_state cookie, and the toggle says so', async () => {
    await renderApp('/')
    const sidebar = await screen.findByRole('complementary', { name: 'Navigation' })
    const toggle = screen.getByRole('button', { name: 'Toggle sidebar' })
    expect(sidebar).toHaveAttribute('data-state', 'expanded')
    expect(toggle).toHaveAttribute('aria-expanded', 'true')
    expect(toggle).toHaveAttribute('aria-controls', sidebar.id)
    await userEvent.keyboard('{Control>}b{/Control}')
    expect(sidebar).toHaveAttribute('data-state', 'collapsed')
    expect(toggle).toHaveAttribute('aria-expanded', 'false')
    expect(preferencesStore.get().sidebarCollapsed).toBe(true)
    expect(document.cookie).toContain('sidebar_state=false')
  })

  it('the pickers say plainly when the screen shown does not read them', async () => {
    publishPermissionView({ ...SIGNED_OUT_VIEW, owner: true, permissions: new Set(['inventory.read']) })
    const { router } = await renderApp('/inventory/settings')
    await screen.findByRole('heading', { name: /Inventory settings/ })
    const period = screen.getByRole('button', { name: /^Period:/ })
    const branch = screen.getByRole('button', { name: /^Branch:/ })
    expect(period).toHaveAccessibleDescription('Not used on this screen')
    expect(branch).toHaveAccessibleDescription('Not used on this screen')
    // The ingredients read the branch (their stock there), not the period.
    await act(() => router.navigate({ to: '/inventory/ingredients' }))
    await screen.findByRole('heading', { name: 'Ingredients' })
    expect(screen.getByRole('button', { name: /^Branch:/ })).not.toHaveAccessibleDescription()
    expect(screen.getByRole('button', { name: /^Period:/ })).toHaveAccessibleDescription(
      'Not used on this screen',
    )
    // A page still being built claims nothing.
    await act(() => router.navigate({ to: '/orders' }))
    await screen.findByRole('heading', { name: 'Orders' })
    expect(screen.getByRole('button', { name: /^Period:/ })).not.toHaveAccessibleDescription()
  })

  it('shows the not-found page inside the layout for an unknown address', async () => {
    await renderApp('/definitely/not/here')
    expect(await screen.findByRole('heading', { name: 'Page not found' })).toBeInTheDocument()
    expect(screen.getByRole('link', { name: 'Back to the dashboard' })).toHaveAttribute('href', '/')
  })
})

describe('business time zone', () => {
  it("an owner on all branches gets the organisation's zone, never Cairo while it loads", async () => {
    publishPermissionView({ ...SIGNED_OUT_VIEW, permissions: new Set(['org.settings.read', ...sell]) })
    preferencesStore.set({ activeTimezone: 'Asia/Riyadh', selectedBranchId: null })
    const written: string[] = []
    const stop = preferencesStore.subscribe((p) => void written.push(p.activeTimezone))
    let answerOrg: (value: { status: number; data: unknown }) => void = () => {}
    await renderApp('/orders', {
      routes: {
        'GET /branches': {
          status: 200,
          data: [{ id: 'b1', name: 'Olaya', kind: 'branch', is_active: true, timezone: null }],
        },
        'GET /orgs/org-1': () =>
          new Promise((resolve) => {
            answerOrg = resolve
          }),
      },
    })
    await screen.findByRole('heading', { name: 'Orders' })
    await act(async () => {})
    expect(preferencesStore.get().activeTimezone).toBe('Asia/Riyadh')
    await act(async () => answerOrg({ status: 200, data: { id: 'org-1', timezone: 'Asia/Riyadh' } }))
    await act(async () => {})
    expect(preferencesStore.get().activeTimezone).toBe('Asia/Riyadh')
    expect(written).not.toContain('Africa/Cairo')
    stop()
  })
})

describe('footer', () => {
  it.each([
    ['/logos/org-1.png', true],
    [null, false],
  ])('a business with logo %s says "Powered by Tavro": %s', async (logo, shown) => {
    publishPermissionView({ ...SIGNED_OUT_VIEW, permissions: new Set(['org.settings.read', ...sell]) })
    await renderApp('/orders', {
      routes: {
        'GET /orgs/org-1': { status: 200, data: { id: 'org-1', timezone: 'Africa/Cairo', logo_url: logo } },
      },
    })
    await screen.findByRole('heading', { name: 'Orders' })
    if (shown) expect(await screen.findByText(/Powered by Tavro/)).toBeInTheDocument()
    else {
      await act(async () => {})
      expect(screen.queryByText(/Powered by Tavro/)).toBeNull()
    }
  })
})

describe('branch picker', () => {
  it.each([
    ['a manager account holding the owner role', 'branch_manager', true, true],
    ['an owner account without the owner role', 'org_admin', false, false],
  ] as const)('%s: picker shown %s', async (_name, role, owner, shown) => {
    publishPermissionView({ ...SIGNED_OUT_VIEW, owner, permissions: new Set(sell) })
    await renderApp('/orders', {
      user: { ...TEST_OWNER, role },
      routes: { 'GET /branches': { status: 200, data: [{ id: 'b1', name: 'Zamalek', kind: 'branch' }] } },
    })
    await screen.findByRole('heading', { name: 'Orders' })
    const pickers = () => screen.queryAllByRole('button', { name: /^Branch: / })
    if (shown) await waitFor(() => expect(pickers().length).toBeGreaterThan(0))
    else expect(pickers()).toHaveLength(0)
  })
})

describe('branch picker while the service does not answer', () => {
  it('says the branches could not load, and lists them after Retry', async () => {
    publishPermissionView({ ...SIGNED_OUT_VIEW, owner: true, permissions: new Set(sell) })
    let answering = false
    await renderApp('/orders', {
      routes: {
        'GET /branches': () =>
          answering
            ? { status: 200, data: [{ id: 'b1', name: 'Zamalek', kind: 'branch' }] }
            : 'network-error',
      },
    })
    const picker = await screen.findByRole(
      'button',
      { name: "Branch: Branches couldn't load" },
      { timeout: 5_000 },
    )
    await userEvent.click(picker)
    expect(await screen.findByRole('alert')).toHaveTextContent('Check that the Tavro service is running')
    answering = true
    await userEvent.click(screen.getByRole('menuitem', { name: 'Retry' }))
    await waitFor(() =>
      expect(screen.getByRole('button', { name: 'Branch: All branches' })).toBeInTheDocument(),
    )
    await userEvent.click(screen.getByRole('button', { name: 'Branch: All branches' }))
    expect(await screen.findByRole('menuitem', { name: 'Zamalek' })).toBeInTheDocument()
  })
})

describe('keyboard and screen reader', () => {
  it('names the page in the title, skips to content, and moves focus to the heading after navigation', async () => {
    publishPermissionView({ ...SIGNED_OUT_VIEW, permissions: new Set(sell) })
    await renderApp('/orders')
    await screen.findByRole('heading', { name: 'Orders' })
    await waitFor(() => expect(document.title).toBe('Orders · Tavro POS'))

    ;(document.activeElement as HTMLElement | null)?.blur()
    await userEvent.tab()
    const skip = screen.getByRole('link', { name: 'Skip to content' })
    expect(skip).toHaveFocus()
    await userEvent.keyboard('{Enter}')
    expect(screen.getByRole('heading', { name: 'Orders', level: 1 })).toHaveFocus()

    const group = screen.getByRole('region', { name: 'Sell' })
    await userEvent.click(within(group).getByRole('button', { name: '1 more' }))
    await userEvent.click(within(group).getByRole('link', { name: 'Customers' }))
    const heading = await screen.findByRole('heading', { name: 'Customers', level: 1 })
    await waitFor(() => expect(heading).toHaveFocus())
    await waitFor(() => expect(document.title).toBe('Customers · Tavro POS'))
  })
})
