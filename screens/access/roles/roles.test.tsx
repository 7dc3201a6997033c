import { configure, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it } from 'vitest'
import { PLATFORM_VIEW } from '@/app/access/access-loader'
import { viewFromCatalogue } from '@/app/access/catalogue-view'
import { defaultsOfRole } from '@/app/access/catalogue'
import { SIGNED_OUT_VIEW, publishPermissionView, type PermissionView } from '@/app/access/use-permissions'
import type { FakeAnswer } from '@/app/api/testing'
import { chooseOption, renderApp, selectOptions, TEST_OWNER } from '@/app/test-utils'
import type { RoleRecord } from './roles-model'

// The grid draws every right of the catalogue; on a busy machine a redraw can take longer than the default second.
configure({ asyncUtilTimeout: 5_000 })

afterEach(() => publishPermissionView(SIGNED_OUT_VIEW))

const grantsOf = (kind: string) => defaultsOfRole(kind).map((capability) => ({ capability, limits: null }))

const owner: RoleRecord = {
  id: 'r-owner',
  name_en: 'Owner',
  name_ar: 'مالك',
  kind: 'org_admin',
  members: 1,
  editable: false,
  is_system: true,
  grants: grantsOf('org_admin'),
}
const manager: RoleRecord = {
  id: 'r-manager',
  name_en: 'Branch manager',
  name_ar: 'مدير فرع',
  kind: 'branch_manager',
  members: 2,
  editable: true,
  is_system: true,
  grants: grantsOf('branch_manager'),
}
const cashier: RoleRecord = {
  id: 'r-cashier',
  name_en: 'Cashier',
  name_ar: 'كاشير',
  kind: 'teller',
  members: 3,
  editable: true,
  is_system: true,
  grants: grantsOf('teller'),
}
const senior: RoleRecord = {
  id: 'r-senior',
  name_en: 'Senior cashier',
  name_ar: 'كاشير أول',
  kind: 'teller',
  members: 1,
  editable: true,
  is_system: false,
  grants: grantsOf('teller'),
}
const trainee: RoleRecord = {
  id: 'r-trainee',
  name_en: 'Trainee',
  name_ar: 'متدرب',
  kind: 'teller',
  members: 0,
  editable: true,
  is_system: false,
  grants: [],
}
const ROLES = [owner, manager, cashier, senior, trainee]

const policy = { status: 200, data: [{ capability: 'refunds.create', ask_manager: true }] }

function rowOf(label: string): HTMLElement {
  const grid = screen.getByRole('region', { name: 'What this role may do' })
  return within(grid).getByText(label, { selector: 'p' }).closest('li')!
}

async function open(
  address: string,
  routes: Record<string, unknown> = {},
  view: PermissionView = viewFromCatalogue('org_admin'),
) {
  publishPermissionView(view)
  return renderApp(address, {
    routes: {
      'GET /authz/roles': { status: 200, data: ROLES },
      'GET /authz/policy': policy,
      ...routes,
    } as never,
  })
}

function deferred() {
  let settle!: (answer: FakeAnswer) => void
  const promise = new Promise<FakeAnswer>((resolve) => (settle = resolve))
  return { promise, settle }
}

describe('roles screen', { timeout: 60_000 }, () => {
  it('lists the roles with their holders and shows the first branch manager role when none is chosen', async () => {
    await open('/access/roles')
    const list = await screen.findByRole('navigation', { name: 'Roles' })
    expect(within(list).getByText('Cashier · 3 people')).toBeInTheDocument()
    expect(within(list).getByText('Cashier · 1 person')).toBeInTheDocument()
    expect(within(list).getByRole('button', { name: /Branch manager/ })).toHaveAttribute(
      'aria-current',
      'true',
    )
    expect(screen.getByRole('heading', { name: 'Branch manager', level: 2 })).toBeInTheDocument()
    expect(screen.getByText('Works like Branch manager on older tablets')).toBeInTheDocument()
    expect(screen.getByText('Built in')).toBeInTheDocument()
    expect(screen.getByRole('button', { name: 'Rename' })).toBeInTheDocument()
    expect(screen.queryByRole('button', { name: 'Delete' })).toBeNull()

    await userEvent.click(within(list).getByRole('button', { name: /^Owner/ }))
    expect(
      await screen.findByText('The owner can do everything. This role cannot be changed.'),
    ).toBeInTheDocument()
    expect(screen.queryByRole('switch')).toBeNull()
  })

  it("keeps a cashier role's core rights locked on and sends each switch, disabling the row until answered", async () => {
    const answer = deferred()
    const { requests } = await open('/access/roles?role=r-cashier', {
      'PUT /authz/roles/r-cashier/grants': () => answer.promise,
    })
    await screen.findByRole('heading', { name: 'Cashier', level: 2 })
    const seeOrders = rowOf('See orders')
    expect(within(seeOrders).getByText('Always on')).toBeInTheDocument()
    expect(within(seeOrders).queryByRole('switch')).toBeNull()

    const refund = within(rowOf('Refund money')).getByRole('switch', { name: 'Refund money' })
    expect(refund).toHaveAttribute('aria-checked', 'true')
    await userEvent.click(refund)
    // Sending: the switch keeps the focus, says it is busy, and a second press sends nothing.
    await waitFor(() => expect(refund).toHaveAttribute('aria-busy', 'true'))
    expect(refund).toHaveFocus()
    await userEvent.click(refund)
    expect(requests.filter((r) => r.method === 'PUT')).toHaveLength(1)
    const put = requests.find((r) => r.method === 'PUT')!
    expect(JSON.parse(String(put.data))).toEqual({ capability: 'refunds.create', granted: false })

    answer.settle({
      status: 403,
      data: { code: 'ACCESS_BEYOND_OWN_TEST', error: 'Forbidden: Not yours to give' },
    })
    expect(await screen.findByText('Not yours to give')).toBeInTheDocument()
    await waitFor(() => expect(refund).not.toHaveAttribute('aria-busy'))
    expect(refund).toHaveAttribute('aria-checked', 'true')
  })

  it('sends limits in piastres and an emptied limit as none', async () => {
    const { requests } = await open('/access/roles?role=r-cashier', {
      'PUT /authz/roles/r-cashier/grants': { status: 200, data: cashier },
    })
    await screen.findByRole('heading', { name: 'Cashier', level: 2 })
    await userEvent.click(within(rowOf('Refund money')).getByRole('button', { name: /^Limit:/ }))
    await userEvent.type(screen.getByLabelText('Most per action (EGP)'), '12.5')
    await userEvent.click(screen.getByRole('button', { name: 'Save' }))
    await waitFor(() => expect(requests.filter((r) => r.method === 'PUT')).toHaveLength(1))
    await userEvent.click(within(rowOf('Refund money')).getByRole('button', { name: /^Limit:/ }))
    await userEvent.click(screen.getByRole('button', { name: 'Save' }))
    await waitFor(() => expect(requests.filter((r) => r.method === 'PUT')).toHaveLength(2))
    const bodies = requests.filter((r) => r.method === 'PUT').map((r) => JSON.parse(String(r.data)))
    expect(bodies).toEqual([
      { capability: 'refunds.create', granted: true, limits: { max_amount: 1250 } },
      { capability: 'refunds.create', granted: true, limits: null },
    ])
  })

  it('deletes only a role nobody holds, after asking', async () => {
    const { requests, router } = await open('/access/roles?role=r-senior', {
      'DELETE /authz/roles/r-trainee': { status: 204 },
    })
    await screen.findByRole('heading', { name: 'Senior cashier', level: 2 })
    expect(screen.getByRole('button', { name: 'Delete' })).toBeDisabled()

    await userEvent.click(screen.getByRole('button', { name: /^Trainee/ }))
    await userEvent.click(await screen.findByRole('button', { name: 'Delete' }))
    const ask = await screen.findByRole('alertdialog')
    expect(within(ask).getByText('Delete this role?')).toBeInTheDocument()
    expect(within(ask).getByText('Nobody holds it. This cannot be undone.')).toBeInTheDocument()
    await userEvent.click(within(ask).getByRole('button', { name: 'Delete' }))
    await waitFor(() =>
      expect(requests.some((r) => r.method === 'DELETE' && r.url === '/authz/roles/r-trainee')).toBe(true),
    )
    await waitFor(() => expect(router.state.location.search).not.toHaveProperty('role'))
  })

  it('creates a role from trimmed names, copying a role of the chosen kind, and selects it', async () => {
    const created = { ...trainee, id: 'r-new', name_en: 'Barista', name_ar: 'باريستا', kind: 'waiter' }
    const { requests, router } = await open('/access/roles?edit=new', {
      'POST /authz/roles': { status: 201, data: created },
    })
    const dialog = await screen.findByRole('dialog', { name: 'New role' })
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    expect(within(dialog).getAllByText('This field is required')).toHaveLength(2)
    expect(requests.filter((r) => r.method === 'POST')).toHaveLength(0)

    const english = within(dialog).getByLabelText('Name (English)')
    expect(english).toHaveAttribute('dir', 'ltr')
    expect(within(dialog).getByLabelText('Name (Arabic)')).toHaveAttribute('dir', 'rtl')
    await userEvent.type(english, '  Barista ')
    await userEvent.type(within(dialog).getByLabelText('Name (Arabic)'), 'x'.repeat(81))
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    expect(within(dialog).getByText('At most 80 characters')).toBeInTheDocument()
    await userEvent.clear(within(dialog).getByLabelText('Name (Arabic)'))
    await userEvent.type(within(dialog).getByLabelText('Name (Arabic)'), 'باريستا')

    const start = within(dialog).getByLabelText('Start from')
    expect(within(dialog).getByLabelText('Works like')).toHaveTextContent('Cashier')
    expect(start).toHaveTextContent('The usual defaults')
    expect(await selectOptions(start)).toEqual(['The usual defaults', 'Cashier', 'Senior cashier', 'Trainee'])
    await chooseOption(start, 'Senior cashier')
    expect(start).toHaveTextContent('Senior cashier')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    await waitFor(() => expect(router.state.location.search).toMatchObject({ role: 'r-new' }))
    expect(router.state.location.search).not.toHaveProperty('edit')
    const body = JSON.parse(String(requests.find((r) => r.method === 'POST')!.data))
    expect(body).toMatchObject({
      name_en: 'Barista',
      name_ar: 'باريستا',
      kind: 'teller',
      copy_from: 'r-senior',
    })
  })

  it('starts a role of another kind from its usual defaults: changing the kind forgets the copied role', async () => {
    const created = { ...trainee, id: 'r-new', name_en: 'Host', name_ar: 'مضيف', kind: 'waiter' }
    const { requests } = await open('/access/roles?edit=new', {
      'POST /authz/roles': { status: 201, data: created },
    })
    const dialog = await screen.findByRole('dialog', { name: 'New role' })
    await userEvent.type(within(dialog).getByLabelText('Name (English)'), 'Host')
    await userEvent.type(within(dialog).getByLabelText('Name (Arabic)'), 'مضيف')
    const start = within(dialog).getByLabelText('Start from')
    await chooseOption(start, 'Trainee')
    await chooseOption(within(dialog).getByLabelText('Works like'), 'Waiter')
    expect(start).toHaveTextContent('The usual defaults')
    expect(await selectOptions(start)).toEqual(['The usual defaults'])
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    await waitFor(() => expect(requests.some((r) => r.method === 'POST')).toBe(true))
    const body = JSON.parse(String(requests.find((r) => r.method === 'POST')!.data))
    expect(body).toMatchObject({ kind: 'waiter', copy_from: null })
  })

  it('shows placeholders while loading, then the failure with a retry, then the empty list', async () => {
    let answer: FakeAnswer = { status: 500, data: { error: 'Internal: boom' } }
    const gate = deferred()
    let first = true
    await open('/access/roles', {
      'GET /authz/roles': async () => {
        if (first) {
          first = false
          return gate.promise
        }
        return answer
      },
    })
    expect(await screen.findAllByTestId('role-placeholder')).toHaveLength(5)
    gate.settle({ status: 500, data: { error: 'Internal: boom' } })
    expect(await screen.findByText("Couldn't load roles", {}, { timeout: 15_000 })).toBeInTheDocument()
    answer = { status: 200, data: [] }
    await userEvent.click(screen.getByRole('button', { name: 'Retry' }))
    expect(await screen.findByText('No roles yet')).toBeInTheDocument()
  })

  it('lets someone who can only read permissions look, not change', async () => {
    const reader: PermissionView = {
      ...viewFromCatalogue('branch_manager'),
      permissions: new Set(['staff.permissions.read']),
    }
    await open('/access/roles?role=r-cashier', {}, reader)
    await screen.findByRole('heading', { name: 'Cashier', level: 2 })
    expect(screen.queryByRole('button', { name: 'New role' })).toBeNull()
    expect(screen.queryByRole('button', { name: 'Rename' })).toBeNull()
    expect(screen.getByRole('switch', { name: 'Refund money' })).toBeDisabled()
    expect(screen.queryByText("When someone isn't allowed")).toBeNull()
  })

  it('sets ask-a-manager per right', async () => {
    const { requests } = await open('/access/roles', { 'PUT /authz/policy': { status: 200, data: [] } })
    const section = await screen.findByRole('region', { name: "When someone isn't allowed" })
    const choice = await within(section).findByRole('radiogroup', { name: 'Refund money' })
    expect(within(choice).getByRole('radio', { name: 'Ask a manager' })).toHaveAttribute(
      'aria-checked',
      'true',
    )
    await userEvent.click(within(choice).getByRole('radio', { name: 'Hidden' }))
    await waitFor(() => expect(requests.some((r) => r.method === 'PUT')).toBe(true))
    const put = requests.find((r) => r.method === 'PUT')!
    expect(put.url).toBe('/authz/policy')
    expect(JSON.parse(String(put.data))).toEqual({ capability: 'refunds.create', ask_manager: false })
  })
  it('asks a platform administrator to pick an organisation first', async () => {
    publishPermissionView(PLATFORM_VIEW)
    const { requests } = await renderApp('/access/roles', {
      user: { ...TEST_OWNER, role: 'super_admin', org_id: null },
    })
    expect(await screen.findByText('Select an organization')).toBeInTheDocument()
    expect(requests.some((r) => r.url.startsWith('/authz/roles'))).toBe(false)
  })
})
