import { screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { viewFromCatalogue } from '@/app/access/catalogue-view'
import { publishPermissionView, SIGNED_OUT_VIEW } from '@/app/access/use-permissions'
import { renderApp, selectOptions, TEST_OWNER } from '@/app/test-utils'
import type { UserRecord } from './user-form'

const base = {
  org_id: TEST_OWNER.org_id!,
  branch_id: null,
  phone: null,
  is_active: true,
  has_pin: false,
  created_at: '2026-01-01T00:00:00Z',
} as const
const mona: UserRecord = {
  ...base,
  id: 'u-owner',
  name: 'Mona Owner',
  email: 'owner@example.test',
  role: 'org_admin',
}
const hany: UserRecord = {
  ...base,
  id: 'u2',
  name: 'Hany Fawzy',
  email: 'hany@example.test',
  role: 'branch_manager',
}
const karim: UserRecord = {
  ...base,
  id: 'u3',
  branch_id: 'b1',
  name: 'Karim Said',
  email: null,
  phone: '01001234567',
  role: 'teller',
  has_pin: true,
}
const salma: UserRecord = { ...karim, id: 'u4', name: 'Salma Nabil', is_active: false }

const branch = (id: string, name: string, address: string | null) => ({
  id,
  org_id: TEST_OWNER.org_id,
  kind: 'branch',
  name,
  address,
  is_active: true,
})

const everyone = [mona, hany, karim, salma]
const counts = { org_admin: 1, branch_manager: 1, teller: 2 }
const page = (data: UserRecord[], total_pages = 1) => ({
  status: 200,
  data: { data, total: data.length, total_pages, role_counts: counts },
})
const list = page(everyone)
const body = (r: { data: unknown }) => JSON.parse(String(r.data)) as Record<string, unknown>

beforeEach(() => publishPermissionView(viewFromCatalogue('org_admin')))
afterEach(() => publishPermissionView(SIGNED_OUT_VIEW))

describe('users screen', { timeout: 30_000 }, () => {
  it('shows the figures and the table, and searches and pages through the service', async () => {
    const { requests, router } = await renderApp('/access/users', {
      routes: {
        'GET /users': (config) => {
          const q = (config.params as { q?: string }).q
          return q ? page(everyone.filter((u) => u.email?.includes(q))) : page(everyone, 2)
        },
      },
    })
    const table = await screen.findByRole('table', { name: 'Staff accounts' })
    const figure = (label: string) =>
      screen.getByText(label, { selector: 'dt' }).nextElementSibling?.textContent
    expect(['Total Users', 'Org Admins', 'Branch Managers', 'Tellers'].map(figure)).toEqual([
      '4',
      '1',
      '1',
      '2',
    ])
    const karimRow = within(table).getByText('Karim Said').closest('tr')!
    expect(within(karimRow).getByText('Teller')).toBeInTheDocument()
    expect(within(karimRow).getByText('+20 100 123 4567')).toBeInTheDocument()
    expect(within(karimRow).getByText('KS')).toBeInTheDocument()
    expect(
      within(within(table).getByText('Salma Nabil').closest('tr')!).getByText('Inactive'),
    ).toBeInTheDocument()

    await userEvent.click(screen.getByRole('button', { name: 'Next page' }))
    await waitFor(() => expect(router.state.location.search).toMatchObject({ page: 2 }))
    await waitFor(() => expect(requests.at(-1)?.params).toMatchObject({ page: 2, per_page: 20 }))

    await userEvent.type(screen.getByRole('searchbox', { name: 'Search users' }), 'hany@')
    await waitFor(() => expect(within(table).queryByText('Karim Said')).not.toBeInTheDocument())
    expect(within(table).getByText('Hany Fawzy')).toBeInTheDocument()
    // A new search starts again at the first page.
    expect(requests.at(-1)?.params).toMatchObject({ q: 'hany@', page: 1 })
  })

  it('asks for an organization when none is in scope', async () => {
    await renderApp('/access/users', { user: { ...TEST_OWNER, org_id: null } })
    expect(await screen.findByText('Select an organization')).toBeInTheDocument()
  })

  it('creates a teller with a generated PIN, and keeps the dialog open on a refusal', async () => {
    let answer: { status: number; data: unknown } = {
      status: 409,
      data: { code: 'PIN_TAKEN', error: 'taken' },
    }
    const { requests, router } = await renderApp('/access/users?edit=new', {
      routes: {
        'GET /users': list,
        'GET /users/pin-suggestion': { status: 200, data: { pin: '482913' } },
        'POST /users': () => answer,
      },
    })
    const dialog = await screen.findByRole('dialog', { name: 'New User' })
    expect(within(dialog).getByLabelText('Email (optional)')).toBeInTheDocument()
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    expect(within(dialog).getByText('Name is required')).toBeInTheDocument()
    expect(within(dialog).getByText('PIN is required')).toBeInTheDocument()

    await userEvent.type(within(dialog).getByLabelText('Full Name'), 'Nour Adel')
    await userEvent.type(within(dialog).getByLabelText('PIN (6 digits)'), '12a3')
    expect(within(dialog).getByLabelText('PIN (6 digits)')).toHaveValue('123')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Generate' }))
    await waitFor(() => expect(within(dialog).getByLabelText('PIN (6 digits)')).toHaveValue('482913'))
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    await waitFor(() => expect(requests.filter((r) => r.method === 'POST')).toHaveLength(1))
    expect(within(dialog).getByLabelText('Full Name')).toHaveValue('Nour Adel')

    answer = { status: 201, data: { ...karim, id: 'u9', name: 'Nour Adel' } }
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    await waitFor(() => expect(router.state.location.search).not.toHaveProperty('edit'))
    const posts = requests.filter((r) => r.method === 'POST' && r.url === '/users')
    expect(body(posts[1]!)).toEqual({
      name: 'Nour Adel',
      role: 'teller',
      org_id: TEST_OWNER.org_id,
      email: null,
      phone: null,
      is_active: true,
      pin: '482913',
    })
    expect(await screen.findByText('User created')).toBeInTheDocument()
  })

  it('edits a manager: e-mail required, password left blank is kept', async () => {
    const { requests } = await renderApp('/access/users', {
      routes: { 'GET /users': list, 'PATCH /users/u2': { status: 200, data: hany } },
    })
    const table = await screen.findByRole('table', { name: 'Staff accounts' })
    await userEvent.click(within(table).getByText('Hany Fawzy'))
    const dialog = await screen.findByRole('dialog', { name: 'Edit User' })
    expect(within(dialog).getByLabelText('Till PIN (optional)')).toHaveValue('')
    expect(within(dialog).getByLabelText('Password')).toHaveAttribute('placeholder', 'Leave blank to keep')
    const roles = await selectOptions(within(dialog).getByLabelText('Role'))
    expect(roles).toEqual(['Organization Admin', 'Branch Manager', 'Teller', 'Waiter'])

    await userEvent.clear(within(dialog).getByLabelText('Email'))
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    expect(within(dialog).getByText('Email is required')).toBeInTheDocument()
    await userEvent.type(within(dialog).getByLabelText('Email'), 'hany@tavro.test')
    await userEvent.click(within(dialog).getByRole('switch', { name: 'Active Account' }))
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    await waitFor(() => expect(requests.filter((r) => r.method === 'PATCH')).toHaveLength(1))
    expect(body(requests.find((r) => r.method === 'PATCH')!)).toEqual({
      name: 'Hany Fawzy',
      email: 'hany@tavro.test',
      phone: null,
      role: 'branch_manager',
      is_active: false,
    })
    expect(await screen.findByText('User updated')).toBeInTheDocument()
  })

  it('deletes after the confirmation', async () => {
    const { requests } = await renderApp('/access/users', {
      routes: { 'GET /users': list, 'DELETE /users/u3': { status: 204 } },
    })
    await screen.findByRole('table', { name: 'Staff accounts' })
    await userEvent.click(screen.getByRole('button', { name: 'Actions for Karim Said' }))
    await userEvent.click(await screen.findByRole('menuitem', { name: 'Delete' }))
    const confirm = await screen.findByRole('alertdialog')
    expect(within(confirm).getByText(/Karim Said.*'s account\?/)).toBeInTheDocument()
    expect(requests.filter((r) => r.method === 'DELETE')).toHaveLength(0)
    await userEvent.click(within(confirm).getByRole('button', { name: 'Delete' }))
    await waitFor(() => expect(requests.filter((r) => r.method === 'DELETE')).toHaveLength(1))
    expect(await screen.findByText('User deleted')).toBeInTheDocument()
  })

  it('gives focus back to the row menu that opened a dialog or a confirmation', async () => {
    await renderApp('/access/users', { routes: { 'GET /users': list } })
    await screen.findByRole('table', { name: 'Staff accounts' })
    const actions = screen.getByRole('button', { name: 'Actions for Karim Said' })
    await userEvent.click(actions)
    await userEvent.click(await screen.findByRole('menuitem', { name: 'Edit' }))
    const dialog = await screen.findByRole('dialog', { name: 'Edit User' })
    await userEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }))
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull())
    await waitFor(() => expect(actions).toHaveFocus())

    await userEvent.keyboard('{Enter}')
    await userEvent.click(await screen.findByRole('menuitem', { name: 'Delete' }))
    const confirm = await screen.findByRole('alertdialog')
    await userEvent.keyboard('{Escape}')
    await waitFor(() => expect(confirm).not.toBeInTheDocument())
    await waitFor(() => expect(actions).toHaveFocus())
  })

  it('switches branch access on and off, keeps the home branch, and offers it only for branch roles', async () => {
    const { requests, router } = await renderApp('/access/users?branches=u3', {
      routes: {
        'GET /users': list,
        'GET /branches': {
          status: 200,
          data: [
            branch('b1', 'Zamalek', '26 July St'),
            branch('b2', 'Maadi', null),
            branch('b3', 'Dokki', null),
          ],
        },
        'GET /users/u3/branches': {
          status: 200,
          data: [
            { branch_id: 'b1', home: true },
            { branch_id: 'b2', home: false },
          ],
        },
        'POST /users/u3/branches': { status: 201, data: [] },
        'DELETE /users/u3/branches/b2': { status: 204 },
      },
    })
    const dialog = await screen.findByRole('dialog', { name: 'Branch Access' })
    const zamalek = await within(dialog).findByRole('switch', { name: 'Zamalek' })
    expect(within(dialog).getByText('26 July St')).toBeInTheDocument()
    expect(zamalek).toHaveAttribute('aria-checked', 'true')
    expect(zamalek).toBeDisabled()
    const maadi = within(dialog).getByRole('switch', { name: 'Maadi' })
    expect(maadi).toHaveAttribute('aria-checked', 'true')
    await userEvent.click(within(dialog).getByRole('switch', { name: 'Dokki' }))
    await waitFor(() => expect(requests.some((r) => r.method === 'POST')).toBe(true))
    expect(body(requests.find((r) => r.method === 'POST')!)).toEqual({ branch_id: 'b3' })
    await waitFor(() => expect(maadi).toBeEnabled())
    await userEvent.click(maadi)
    await waitFor(() => expect(requests.some((r) => r.method === 'DELETE')).toBe(true))
    await userEvent.click(within(dialog).getByRole('button', { name: 'Done' }))
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument())

    await userEvent.click(screen.getByRole('button', { name: 'Actions for Mona Owner' }))
    const menu = await screen.findByRole('menu')
    expect(within(menu).queryByRole('menuitem', { name: 'Assign branches' })).not.toBeInTheDocument()
    await userEvent.click(within(menu).getByRole('menuitem', { name: 'Manage permissions' }))
    await waitFor(() => expect(router.state.location.search).toMatchObject({ access: 'u-owner' }))
  })

  it('offers a branch manager only till roles and hides what they do not hold', async () => {
    const manager = { ...TEST_OWNER, id: 'u2', role: 'branch_manager' as const, branch_id: 'b1' }
    publishPermissionView(viewFromCatalogue('branch_manager'))
    await renderApp('/access/users?edit=new', { user: manager, routes: { 'GET /users': list } })
    const dialog = await screen.findByRole('dialog', { name: 'New User' })
    const roles = await selectOptions(within(dialog).getByLabelText('Role'))
    expect(roles).toEqual(['Teller', 'Waiter'])
    await userEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }))
    await userEvent.click(await screen.findByRole('button', { name: 'Actions for Karim Said' }))
    const menu = await screen.findByRole('menu')
    expect(within(menu).queryByRole('menuitem', { name: 'Manage permissions' })).not.toBeInTheDocument()
    expect(within(menu).getByRole('menuitem', { name: 'Assign branches' })).toBeInTheDocument()
  })

  it('an account dialog opened from the address reads an account not on the page shown', async () => {
    const { requests } = await renderApp('/access/users?edit=u9', {
      routes: {
        'GET /users': list,
        'GET /users/u9': { status: 200, data: { ...karim, id: 'u9', name: 'Nour Adel' } },
      },
    })
    const dialog = await screen.findByRole('dialog', { name: 'Edit User' })
    expect(await within(dialog).findByDisplayValue('Nour Adel')).toBeInTheDocument()
    expect(requests.some((r) => r.url === '/users/u9')).toBe(true)
  })

  it('an account dialog opened from the address says so when the account cannot be read', async () => {
    await renderApp('/access/users?edit=u3', {
      routes: {
        'GET /users': { status: 403, data: { code: 'FORBIDDEN', error: 'Forbidden' } },
        'GET /users/u3': { status: 403, data: { code: 'FORBIDDEN', error: 'Forbidden' } },
      },
    })
    const dialog = await screen.findByRole('dialog', { name: 'Edit User' })
    expect(await within(dialog).findByText("Couldn't load this")).toBeInTheDocument()
  })
})
