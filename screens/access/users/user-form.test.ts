import { describe, expect, it } from 'vitest'
import { fakeApi } from '@/app/api/testing'
import { fetchAllForExport } from '@/app/export'
import { initI18n } from '@/app/i18n'
import {
  createBody,
  pinInput,
  rolesOffered,
  updateBody,
  userFigures,
  validateUser,
  valuesFromUser,
  type UserFormValues,
  type UserRecord,
  type UserRole,
} from './user-form'
import { usersExportPages } from './queries'
import { usersWorkbook } from './users-export'

const teller: UserRecord = {
  id: 'u1',
  org_id: 'o1',
  branch_id: 'b1',
  name: 'Karim Said',
  email: null,
  phone: '01001234567',
  role: 'teller',
  is_active: true,
  has_pin: true,
  created_at: '2026-01-01T00:00:00Z',
}

const form = (patch: Partial<UserFormValues>): UserFormValues => ({
  name: 'Karim',
  role: 'teller',
  org_id: 'o1',
  phone: '',
  pin: '',
  email: '',
  password: '',
  is_active: true,
  ...patch,
})

describe('roles offered', () => {
  it.each<[UserRole, UserRole | undefined, UserRole[]]>([
    ['super_admin', undefined, ['super_admin', 'org_admin', 'branch_manager', 'teller', 'waiter']],
    ['super_admin', 'kitchen', ['super_admin', 'org_admin', 'branch_manager', 'teller', 'waiter', 'kitchen']],
    ['org_admin', undefined, ['org_admin', 'branch_manager', 'teller', 'waiter']],
    ['org_admin', 'teller', ['org_admin', 'branch_manager', 'teller', 'waiter']],
    ['branch_manager', undefined, ['teller', 'waiter']],
    ['branch_manager', 'kitchen', ['teller', 'waiter', 'kitchen']],
    ['teller', undefined, ['org_admin', 'branch_manager', 'teller', 'waiter']],
  ])('a %s editing a %s user is offered %j', (caller, edited, offered) => {
    expect(rolesOffered(caller, edited)).toEqual(offered)
  })
})

describe('the dialog rules', () => {
  it.each<[string, Partial<UserFormValues>, boolean, Record<string, string>]>([
    ['a new teller with a PIN and nothing else', { pin: '123456' }, true, {}],
    ['a new teller without a PIN', {}, true, { pin: 'access.users.errors.pinRequired' }],
    ['an edited teller without a PIN keeps theirs', {}, false, {}],
    ['a short PIN', { pin: '12345' }, false, { pin: 'access.users.errors.pinLength' }],
    ['a short PIN on a new teller', { pin: '1' }, true, { pin: 'access.users.errors.pinLength' }],
    [
      'a teller password without an e-mail',
      { pin: '123456', password: 'pw' },
      true,
      { email: 'access.users.errors.emailRequired' },
    ],
    [
      'a teller with a bad e-mail',
      { pin: '123456', email: 'karim@' },
      true,
      { email: 'access.users.errors.emailInvalid' },
    ],
    [
      'a waiter password with an e-mail',
      { role: 'waiter', pin: '123456', email: 'w@x.eg', password: 'pw' },
      true,
      {},
    ],
    [
      'a new manager needs an e-mail and a password',
      { role: 'branch_manager' },
      true,
      {
        email: 'access.users.errors.emailRequired',
        password: 'access.users.errors.passwordRequired',
      },
    ],
    ['an edited manager keeps the password', { role: 'branch_manager', email: 'm@x.eg' }, false, {}],
    [
      'an edited owner cannot lose the e-mail',
      { role: 'org_admin', email: '  ' },
      false,
      { email: 'access.users.errors.emailRequired' },
    ],
    [
      'an owner with an optional PIN of the wrong length',
      { role: 'org_admin', email: 'o@x.eg', pin: '12' },
      false,
      { pin: 'access.users.errors.pinLength' },
    ],
    ['a blank name', { name: '   ', pin: '123456' }, true, { name: 'access.users.errors.nameRequired' }],
    [
      'a new account with no organisation',
      { org_id: '', pin: '123456' },
      true,
      { org_id: 'access.users.errors.orgRequired' },
    ],
  ])('%s', (_, patch, creating, errors) => {
    expect(validateUser(form(patch), creating)).toEqual(errors)
  })

  it.each([
    ['12a3 45-6', '123456'],
    ['1234567', '123456'],
    ['٠١٢۳', '0123'],
    ['', ''],
  ])('the PIN input keeps "%s" as "%s"', (typed, kept) => {
    expect(pinInput(typed)).toBe(kept)
  })
})

describe('what saving sends', () => {
  it('edits with nulls for cleared contacts and no secrets unless typed', () => {
    const values = { ...valuesFromUser(teller), phone: '  ', name: ' Karim Said ' }
    expect(updateBody(values)).toEqual({
      name: 'Karim Said',
      email: null,
      phone: null,
      role: 'teller',
      is_active: true,
    })
    expect(updateBody({ ...values, pin: '654321', password: 'secret', email: 'k@x.eg' })).toMatchObject({
      email: 'k@x.eg',
      pin: '654321',
      password: 'secret',
    })
  })

  it('creates in the scope organisation unless a platform administrator chose another', () => {
    const values = form({ org_id: 'o2', pin: '123456', phone: '0100' })
    expect(createBody(values, 'o1', false)).toEqual({
      name: 'Karim',
      role: 'teller',
      org_id: 'o1',
      email: null,
      phone: '0100',
      is_active: true,
      pin: '123456',
    })
    expect(createBody(values, 'o1', true).org_id).toBe('o2')
    expect(createBody({ ...values, org_id: '' }, 'o1', true).org_id).toBe('o1')
  })

  it("a platform administrator's new platform-administrator account is sent without an organisation", () => {
    const values = form({ role: 'super_admin', org_id: 'o2', email: 'ops@tavro.test', password: 'secret' })
    expect(createBody(values, 'o1', true)).not.toHaveProperty('org_id')
  })
})

describe('the list', () => {
  it('takes the figures from the counts by role, every role in the total', () => {
    expect(userFigures({ org_admin: 1, teller: 2, waiter: 3, kitchen: 1 })).toEqual({
      total: 7,
      org_admin: 1,
      branch_manager: 0,
      teller: 2,
    })
  })

  it('exports the sheet "Users" with the role label and status in words', () => {
    const t = initI18n('en').t
    const request = usersWorkbook([teller, { ...teller, id: 'u2', role: 'org_admin', is_active: false }], t)
    expect(request.filename).toBe('Tavro-Users')
    const [sheet] = request.sheets
    expect(sheet!.name).toBe('Users')
    expect(sheet!.columns.map((c) => [c.header, c.width])).toEqual([
      ['Name', 28],
      ['Email', 30],
      ['Phone', 18],
      ['Role', 18],
      ['Status', 12],
    ])
    const cell = (key: string, row: number) =>
      sheet!.columns.find((c) => c.key === key)!.accessor!(sheet!.rows[row])
    expect([
      cell('phone', 0),
      cell('role', 0),
      cell('status', 0),
      cell('role', 1),
      cell('status', 1),
    ]).toEqual(['+20 100 123 4567', 'Cashier', 'Active', 'Owner', 'Inactive'])
  })
})

describe('the export pages', () => {
  it('asks for pages by number, at the size the service answers with', async () => {
    const all = Array.from({ length: 230 }, (_, i) => ({ ...teller, id: `u${i}` }))
    const asked: unknown[] = []
    fakeApi({
      'GET /users': (config) => {
        const { page, per_page } = config.params as { page: number; per_page: number }
        asked.push([page, per_page, config.headers?.['X-Tavro-Export']])
        // The service caps a page at 100 rows.
        const size = Math.min(per_page, 100)
        const data = all.slice((page - 1) * size, page * size)
        return { status: 200, data: { data, total: all.length, total_pages: 3, role_counts: {} } }
      },
    })
    const rows = await fetchAllForExport(usersExportPages('o1'))
    expect(rows.map((r) => r.id)).toEqual(all.map((r) => r.id))
    expect(asked).toEqual([
      [1, 500, '1'],
      [2, 100, '1'],
      [3, 100, '1'],
    ])
  })
})
