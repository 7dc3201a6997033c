import { screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { viewFromCatalogue } from '@/app/access/catalogue-view'
import { publishPermissionView, SIGNED_OUT_VIEW } from '@/app/access/use-permissions'
import { clearRememberedFilters } from '@/app/routes/list-filters'
import { renderApp, TEST_OWNER } from '@/app/test-utils'
import type { BranchRecord } from './branch-form'

const base = {
  org_id: TEST_OWNER.org_id!,
  address: null,
  phone: null,
  timezone: 'Africa/Cairo',
  printer_brand: null,
  printer_ip: null,
  printer_port: null,
  latitude: null,
  longitude: null,
  geo_radius_meters: 200,
  tax_rate: null,
  tax_inclusive: null,
  service_charge_rate: null,
  service_charge_taxable: null,
  old_bill_hours: 3,
  standard_float: null,
  day_starts_at: '00:00',
  day_starts_from: null,
  previous_day_starts_at: '00:00',
  name_translations: null,
  created_at: '2026-01-01T00:00:00Z',
  updated_at: '2026-01-01T00:00:00Z',
} as const

const zamalek: BranchRecord = {
  ...base,
  id: 'b1',
  kind: 'branch',
  name: 'Zamalek',
  name_translations: { ar: 'الزمالك' },
  address: '26 July St',
  phone: '0227350000',
  is_active: true,
  printer_brand: 'epson',
  printer_ip: '192.168.1.100',
  printer_port: 9100,
}
const maadi: BranchRecord = { ...base, id: 'b2', kind: 'branch', name: 'Maadi', is_active: false }
const store: BranchRecord = { ...base, id: 'w1', kind: 'warehouse', name: 'Obour Store', is_active: true }

describe('branches screen', { timeout: 30_000 }, () => {
  beforeEach(() => publishPermissionView(viewFromCatalogue('org_admin')))
  // The list remembers its search for the tab; each case starts in a fresh one.
  afterEach(() => {
    clearRememberedFilters()
    publishPermissionView(SIGNED_OUT_VIEW)
  })

  it('shows the figures and the table, and searches by name', async () => {
    await renderApp('/branches', {
      routes: { 'GET /branches': { status: 200, data: [zamalek, maadi, store] } },
    })
    const table = await screen.findByRole('table', { name: 'Branches and warehouses' })
    expect(within(table).getByText('Zamalek')).toBeInTheDocument()
    expect(within(table).getByText('192.168.1.100:9100')).toBeInTheDocument()
    expect(within(table).getAllByText('No printer')).toHaveLength(2)
    expect(within(table).getByText('Warehouse')).toBeInTheDocument()
    const figure = (label: string) =>
      screen.getByText(label, { selector: 'dt' }).nextElementSibling?.textContent
    expect([figure('Total'), figure('Active'), figure('Warehouses'), figure('Inactive')]).toEqual([
      '3',
      '2',
      '1',
      '1',
    ])
    await userEvent.type(screen.getByRole('searchbox', { name: 'Search branches' }), 'obour')
    await waitFor(() => expect(within(table).queryByText('Zamalek')).not.toBeInTheDocument())
    expect(within(table).getByText('Obour Store')).toBeInTheDocument()
    // A search that matches nothing says so, rather than inviting a first branch.
    await userEvent.type(screen.getByRole('searchbox', { name: 'Search branches' }), 'zzz')
    expect(await screen.findByText('No results found')).toBeInTheDocument()
    expect(screen.queryByText('Branches you add appear here')).not.toBeInTheDocument()
  })

  it('creates a branch in one request and keeps the dialog open on a refusal', async () => {
    let answer: { status: number; data: unknown } = {
      status: 409,
      data: { code: 'WAREHOUSE_LIMIT', error: 'Conflict: limit' },
    }
    const { requests, router } = await renderApp('/branches?edit=new', {
      routes: {
        'GET /branches': { status: 200, data: [zamalek] },
        'GET /timezones': { status: 200, data: ['Africa/Cairo', 'Asia/Riyadh', 'Europe/London'] },
        'POST /branches': () => answer,
      },
    })
    const dialog = await screen.findByRole('dialog')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    expect(within(dialog).getByText('This field is required')).toBeInTheDocument()
    await userEvent.type(within(dialog).getByLabelText('Name'), 'Dokki')
    await userEvent.type(within(dialog).getByLabelText('Standard float (EGP)'), '12.34')
    await userEvent.click(within(dialog).getByRole('combobox', { name: 'Timezone' }))
    await userEvent.type(screen.getByRole('searchbox', { name: 'Search time zones…' }), 'riyadh')
    await userEvent.click(await screen.findByRole('option', { name: /Asia\/Riyadh/ }))
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    await waitFor(() => expect(requests.filter((r) => r.method === 'POST')).toHaveLength(1))
    expect(screen.getByRole('dialog')).toBeInTheDocument()
    expect(within(dialog).getByLabelText('Name')).toHaveValue('Dokki')

    answer = { status: 201, data: { ...zamalek, id: 'b9', name: 'Dokki' } }
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    await waitFor(() => expect(router.state.location.search).not.toHaveProperty('edit'))
    const posts = requests.filter((r) => r.method === 'POST' && r.url === '/branches')
    expect(posts).toHaveLength(2)
    const body = JSON.parse(String(posts[1]!.data))
    expect(body).toMatchObject({
      org_id: TEST_OWNER.org_id,
      kind: 'branch',
      name: 'Dokki',
      timezone: 'Asia/Riyadh',
      old_bill_hours: 3,
      standard_float: 1234,
    })
    // Both attempts are one create to the service.
    expect(posts[0]!.headers['Idempotency-Key']).toBeTruthy()
    expect(posts[1]!.headers['Idempotency-Key']).toBe(posts[0]!.headers['Idempotency-Key'])
    expect(requests.filter((r) => r.method === 'PATCH')).toHaveLength(0)
  })

  it('marks the field a refusal names, with its message beside it and focus on it', async () => {
    const { requests } = await renderApp('/branches?edit=b1', {
      routes: {
        'GET /branches': { status: 200, data: [zamalek] },
        'GET /timezones': { status: 200, data: ['Africa/Cairo'] },
        'PATCH /branches/b1': {
          status: 422,
          data: { code: 'VALIDATION_FAILED', vars: { field: 'latitude' }, error: 'latitude out of range' },
        },
      },
    })
    const dialog = await screen.findByRole('dialog')
    const latitude = within(dialog).getByLabelText('Latitude')
    await userEvent.type(latitude, '999')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    await waitFor(() => expect(requests.filter((r) => r.method === 'PATCH')).toHaveLength(1))
    await waitFor(() => expect(latitude).toHaveAttribute('aria-invalid', 'true'))
    expect(latitude).toHaveFocus()
    expect(latitude).toHaveAccessibleDescription(/.+/)
    expect(screen.getByRole('dialog')).toBeInTheDocument()
  })

  it('sets when the business day starts, with an example, and sends it with the edit', async () => {
    const { requests } = await renderApp('/branches?edit=b1', {
      routes: {
        'GET /branches': { status: 200, data: [zamalek] },
        'PATCH /branches/b1': { status: 200, data: { ...zamalek, day_starts_at: '03:00' } },
      },
    })
    const dialog = await screen.findByRole('dialog')
    expect(within(dialog).getByTestId('day-start-preview')).toHaveTextContent('Days change at midnight.')
    const start = within(dialog).getByLabelText('Day starts at')
    await userEvent.clear(start)
    await userEvent.type(start, '06:00')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    expect(within(dialog).getByText('Enter a time from 00:00 to 05:59')).toBeInTheDocument()
    await userEvent.clear(start)
    await userEvent.type(start, '03:00')
    expect(within(dialog).getByTestId('day-start-preview')).toHaveTextContent(
      /An order at 1:30\sAM on Friday counts on Thursday\./,
    )
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    await waitFor(() => expect(requests.filter((r) => r.method === 'PATCH')).toHaveLength(1))
    const patch = requests.find((r) => r.method === 'PATCH')!
    expect(JSON.parse(String(patch.data))).toMatchObject({ day_starts_at: '03:00' })
  })

  it('hides the selling sections for a warehouse and explains a kind change', async () => {
    await renderApp('/branches?edit=b1', { routes: { 'GET /branches': { status: 200, data: [zamalek] } } })
    const dialog = await screen.findByRole('dialog')
    expect(within(dialog).getByLabelText('Printer model')).toBeInTheDocument()
    expect(within(dialog).queryByText('This branch taxes differently')).not.toBeInTheDocument()
    await userEvent.click(within(dialog).getByRole('radio', { name: /Warehouse/ }))
    expect(within(dialog).queryByLabelText('Printer model')).not.toBeInTheDocument()
    expect(within(dialog).queryByLabelText('Standard float (EGP)')).not.toBeInTheDocument()
    expect(within(dialog).getByText(/It must have no open tills/)).toBeInTheDocument()
  })

  it('names places in the interface language, in the table and the scope bar', async () => {
    await renderApp('/branches?branchId=b1', {
      language: 'ar',
      routes: { 'GET /branches': { status: 200, data: [zamalek, maadi] } },
    })
    const table = await screen.findByRole('table')
    expect(within(table).getByText('الزمالك')).toBeInTheDocument()
    expect(within(table).queryByText('Zamalek')).not.toBeInTheDocument()
    // No translation: the main name.
    expect(within(table).getByText('Maadi')).toBeInTheDocument()
    // Latin and numeric text keeps its own order inside the right-to-left row.
    for (const text of ['Maadi', '26 July St', '0227350000', '192.168.1.100:9100'])
      expect(within(table).getByText(text).closest('bdi')).not.toBeNull()
    const picker = screen.getByRole('button', { name: /^الفرع: / })
    await waitFor(() => expect(picker).toHaveTextContent('الزمالك'))
  })

  it('offers no New, Edit or Delete to someone who may only look, and no dialog from the address', async () => {
    publishPermissionView({ ...viewFromCatalogue('org_admin'), permissions: new Set(['branches.read']) })
    await renderApp('/branches?edit=b1', {
      routes: { 'GET /branches': { status: 200, data: [zamalek, maadi, store] } },
    })
    const table = await screen.findByRole('table', { name: 'Branches and warehouses' })
    expect(within(table).getByText('Zamalek')).toBeInTheDocument()
    expect(screen.queryByRole('button', { name: 'New' })).toBeNull()
    expect(screen.queryByRole('button', { name: /warehouse/i })).toBeNull()
    expect(screen.queryByRole('button', { name: /Edit|Delete/ })).toBeNull()
    expect(screen.queryByRole('dialog')).toBeNull()
  })

  it('gives someone without the branches the restricted panel, not an error page', async () => {
    publishPermissionView({ ...viewFromCatalogue('kitchen'), permissions: new Set(['kitchen.tickets.read']) })
    await renderApp('/branches')
    expect(await screen.findByText('Not available on this account')).toBeInTheDocument()
    expect(screen.getByRole('heading', { name: 'Branches' })).toBeInTheDocument()
  })
})
