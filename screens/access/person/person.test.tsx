import { QueryClientProvider } from '@tanstack/react-query'
import { configure, render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import i18next from 'i18next'
import { afterEach, describe, expect, it } from 'vitest'
import { viewFromCatalogue } from '@/app/access/catalogue-view'
import { SIGNED_OUT_VIEW, publishPermissionView } from '@/app/access/use-permissions'
import { fakeApi, type FakeRoutes } from '@/app/api/testing'
import { initI18n } from '@/app/i18n'
import { createQueryClient } from '@/app/query-client'
import { signIn, startSession } from '@/app/session/session'
import { TEST_OWNER, testToken } from '@/app/test-utils'
import { Toaster } from '@/app/ui/toaster'
import { explanationLines, joinNames, type PersonCapabilityRecord } from './person-model'
import { PersonAccess } from './PersonAccess'
import type { PersonAccessRecord } from './queries'

// The grid draws every right of the catalogue; on a busy machine a redraw can take longer than the default second.
configure({ asyncUtilTimeout: 5_000 })

afterEach(() => publishPermissionView(SIGNED_OUT_VIEW))

const cap = (capability: string, over: Partial<PersonCapabilityRecord> = {}): PersonCapabilityRecord => ({
  capability,
  source: 'role',
  editable: true,
  from_roles: ['r-cashier'],
  overrides: [],
  effective: true,
  limits: null,
  ...over,
})

const sara: PersonAccessRecord = {
  user_id: 'u-sara',
  can_edit: true,
  locked_reason: null,
  assignments: [
    {
      id: 'a1',
      role_id: 'r-cashier',
      role_name_en: 'Cashier',
      role_name_ar: 'كاشير',
      all_branches: false,
      branch_ids: ['b2', 'b1'],
    },
  ],
  capabilities: [
    cap('orders.read', { source: 'core' }),
    cap('refunds.create'),
    cap('till.cash_spot_check', {
      from_roles: [],
      effective: false,
      overrides: [{ branch_id: 'b1', effect: 'allow' }],
    }),
  ],
}

const branches = [
  { id: 'b1', name: 'Zamalek', kind: 'branch' },
  { id: 'b2', name: 'Maadi', kind: 'branch' },
]
const roles = [
  {
    id: 'r-owner',
    name_en: 'Owner',
    name_ar: 'مالك',
    kind: 'org_admin',
    members: 1,
    editable: false,
    is_system: true,
    grants: [],
  },
  {
    id: 'r-cashier',
    name_en: 'Cashier',
    name_ar: 'كاشير',
    kind: 'teller',
    members: 3,
    editable: true,
    is_system: true,
    grants: [],
  },
  {
    id: 'r-senior',
    name_en: 'Senior cashier',
    name_ar: 'كاشير أول',
    kind: 'teller',
    members: 1,
    editable: true,
    is_system: false,
    grants: [],
  },
]

function open(person: PersonAccessRecord, routes: FakeRoutes = {}, language: 'en' | 'ar' = 'en') {
  initI18n(language)
  startSession()
  signIn(testToken(), TEST_OWNER)
  publishPermissionView(viewFromCatalogue('org_admin'))
  const requests = fakeApi({
    'GET /authz/users/u-sara': { status: 200, data: person },
    'GET /branches': { status: 200, data: branches },
    'GET /authz/roles': { status: 200, data: roles },
    ...routes,
  })
  const queryClient = createQueryClient()
  queryClient.setQueryData(['/users', { org_id: 'org-1' }], {
    data: [{ id: 'u-sara', name: 'Sara' }],
    total: 1,
  })
  render(
    <QueryClientProvider client={queryClient}>
      <PersonAccess userId="u-sara" onClose={() => undefined} />
      <Toaster />
    </QueryClientProvider>,
  )
  return requests
}

const grid = () => screen.getByRole('region', { name: 'What this person may do' })
const rowOf = (label: string) => within(grid()).getByText(label, { selector: 'p' }).closest('li')!
const puts = (requests: { method: string; data: unknown }[]) =>
  requests.filter((r) => r.method === 'PUT').map((r) => JSON.parse(String(r.data)))

describe('person access', { timeout: 60_000 }, () => {
  it('shows the roles with their branches and each right as locked, or role / allow / deny', async () => {
    open(sara)
    expect(await screen.findByRole('heading', { name: "Sara's access" })).toBeInTheDocument()
    expect(await screen.findByText(/Zamalek, Maadi/)).toBeInTheDocument()
    expect(within(rowOf('See orders')).getByText('Always on')).toBeInTheDocument()
    expect(within(rowOf('See orders')).queryByRole('radiogroup')).toBeNull()
    const refund = within(rowOf('Refund money')).getByRole('radiogroup')
    expect(within(refund).getByRole('radio', { name: 'Role: on' })).toHaveAttribute('aria-checked', 'true')
    const spot = within(rowOf('Cash spot: see and print the live drawer figures')).getByRole('radiogroup')
    // The allow is for one branch only: under All branches the row follows the (absent) role.
    expect(within(spot).getByRole('radio', { name: 'Role: off' })).toHaveAttribute('aria-checked', 'true')
  })

  it('sends an override for the chosen branch, or for all branches as null, with the trimmed reason', async () => {
    const requests = open(sara, { 'PUT /authz/users/u-sara/overrides': { status: 200, data: sara } })
    await screen.findByText(/Zamalek, Maadi/)
    await userEvent.type(screen.getByLabelText('Reason (optional)'), '  cover for Omar  ')
    await userEvent.click(within(rowOf('Refund money')).getByRole('radio', { name: 'Deny' }))
    await waitFor(() => expect(puts(requests)).toHaveLength(1))

    await userEvent.selectOptions(screen.getByLabelText('Where'), 'b1')
    await waitFor(() =>
      expect(
        requests.some(
          (r) => r.url === '/authz/users/u-sara' && (r.params as { branch_id?: string })?.branch_id === 'b1',
        ),
      ).toBe(true),
    )
    const spot = within(rowOf('Cash spot: see and print the live drawer figures')).getByRole('radiogroup')
    expect(within(spot).getByRole('radio', { name: 'Allow' })).toHaveAttribute('aria-checked', 'true')
    await userEvent.click(within(rowOf('Refund money')).getByRole('radio', { name: 'Deny' }))
    await waitFor(() => expect(puts(requests)).toHaveLength(2))
    expect(puts(requests)).toEqual([
      {
        capability: 'refunds.create',
        effect: 'deny',
        branch_id: null,
        reason: 'cover for Omar',
        limits: null,
      },
      {
        capability: 'refunds.create',
        effect: 'deny',
        branch_id: 'b1',
        reason: 'cover for Omar',
        limits: null,
      },
    ])
  })

  it('saves limits as an allow, and gives the row back after a refusal', async () => {
    const requests = open(sara, {
      'PUT /authz/users/u-sara/overrides': {
        status: 409,
        data: { code: 'TEST_REFUSAL', error: 'Conflict: Not now' },
      },
    })
    await screen.findByText(/Zamalek, Maadi/)
    await userEvent.click(within(rowOf('Refund money')).getByRole('button', { name: /^Limit:/ }))
    await userEvent.type(screen.getByLabelText('Most per action (EGP)'), '12.5')
    await userEvent.click(screen.getByRole('button', { name: 'Save' }))
    expect(await screen.findByText('Not now')).toBeInTheDocument()
    expect(puts(requests)).toEqual([
      {
        capability: 'refunds.create',
        effect: 'allow',
        branch_id: null,
        reason: null,
        limits: { max_amount: 1250 },
      },
    ])
    const choice = within(rowOf('Refund money')).getByRole('radiogroup')
    await waitFor(() => expect(choice).not.toHaveAttribute('aria-busy'))
    expect(within(choice).getByRole('radio', { name: 'Role: on' })).toHaveAttribute('aria-checked', 'true')
  })

  it('locks everything for a person who cannot be changed', async () => {
    open({ ...sara, can_edit: false, locked_reason: 'Owners hold everything.' })
    expect(await screen.findByText('Owners hold everything.')).toBeInTheDocument()
    expect(screen.queryByRole('button', { name: 'Edit' })).toBeNull()
    expect(within(rowOf('Refund money')).getByRole('radio', { name: 'Deny' })).toBeDisabled()
    expect(screen.getByLabelText('Reason (optional)')).toBeDisabled()
  })

  it("shows an owner's lock note in the reader's language, from the service's code", async () => {
    open(
      {
        ...sara,
        can_edit: false,
        locked_reason: "Owners hold everything. Their access can't be changed.",
        locked_code: 'OWNER_ACCESS_LOCKED',
      } as PersonAccessRecord,
      {},
      'ar',
    )
    const arabic = i18next.t('errors.codes.OWNER_ACCESS_LOCKED', { lng: 'ar' })
    expect(await screen.findByText(arabic)).toBeInTheDocument()
    expect(screen.queryByText("Owners hold everything. Their access can't be changed.")).toBeNull()
    initI18n('en')
  })

  it('replaces the roles from the checklist, the owner role never offered', async () => {
    const requests = open(sara, { 'PUT /authz/users/u-sara/assignments': { status: 200, data: sara } })
    await screen.findByText(/Zamalek, Maadi/)
    await userEvent.click(screen.getByRole('button', { name: 'Edit' }))
    expect(screen.queryByRole('checkbox', { name: 'Owner' })).toBeNull()
    await userEvent.click(screen.getByRole('checkbox', { name: 'Senior cashier' }))
    const senior = screen.getByRole('group', { name: 'Senior cashier' })
    await userEvent.click(within(senior).getByRole('checkbox', { name: 'All branches' }))
    expect(screen.getByRole('button', { name: 'Save roles' })).toBeDisabled()
    await userEvent.click(within(senior).getByRole('checkbox', { name: 'Maadi' }))
    await userEvent.click(screen.getByRole('button', { name: 'Save roles' }))
    await waitFor(() => expect(puts(requests)).toHaveLength(1))
    expect(puts(requests)[0]).toEqual({
      assignments: [
        { role_id: 'r-cashier', all_branches: false, branch_ids: ['b2', 'b1'] },
        { role_id: 'r-senior', all_branches: false, branch_ids: ['b2'] },
      ],
    })
  })

  it('explains a right step by step', async () => {
    open(sara, {
      'GET /authz/explain': {
        status: 200,
        data: {
          label_en: 'Refund money',
          label_ar: 'رد المال',
          effective: false,
          steps: [
            {
              kind: 'assignment',
              role_name: 'Cashier',
              role_name_ar: 'كاشير',
              applies_here: false,
              grants: true,
            },
            { kind: 'override_deny' },
            { kind: 'not_held' },
          ],
        },
      },
    })
    await screen.findByText(/Zamalek, Maadi/)
    await userEvent.click(within(rowOf('Refund money')).getByRole('button', { name: 'Why? Refund money' }))
    // The explanation opens over the person's dialog.
    const why = (await screen.findAllByRole('dialog')).at(-1)!
    expect(await within(why).findByText('Not allowed')).toBeInTheDocument()
    expect(
      within(why)
        .getAllByRole('listitem')
        .map((li) => li.textContent),
    ).toEqual(['Cashier: not at this branch', 'Denied for this person', 'Result: not allowed'])
  })
})

describe('person access texts', () => {
  it('gives one line per step of an explanation, in the interface language', () => {
    initI18n('en')
    const steps = [
      { kind: 'owner' },
      { kind: 'inactive' },
      { kind: 'core', role_name: 'Cashier', role_name_ar: 'كاشير' },
      { kind: 'assignment', role_name: 'Cashier', applies_here: false, grants: true },
      { kind: 'assignment', role_name: 'Cashier', applies_here: true, grants: true },
      { kind: 'assignment', role_name: 'Cashier', applies_here: true, grants: false },
      { kind: 'override_allow' },
      { kind: 'protected' },
      { kind: 'limit' },
      { kind: 'ask_manager' },
      { kind: 'something_new' },
    ]
    const keys = explanationLines(steps, 'en').map((l) => [l.key.replace('access.person.why.', ''), l.vars])
    expect(keys).toEqual([
      ['owner', { role: '' }],
      ['inactive', { role: '' }],
      ['core', { role: 'Cashier' }],
      ['notHere', { role: 'Cashier' }],
      ['allows', { role: 'Cashier' }],
      ['doesNotAllow', { role: 'Cashier' }],
      ['overrideAllow', { role: '' }],
      ['protected', { role: '' }],
      ['limit', { role: '' }],
      ['askManager', { role: '' }],
      ['other', { step: 'something_new' }],
    ])
    expect(explanationLines([steps[2]!], 'ar')[0]!.vars.role).toBe('كاشير')
    expect([joinNames(['Zamalek', 'Maadi'], 'en'), joinNames(['الزمالك', 'المعادي'], 'ar')]).toEqual([
      'Zamalek, Maadi',
      'الزمالك، المعادي',
    ])
  })
})
