import { screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import type { BranchStockRow, WasteEntry } from '@/app/api/generated/model'
import { viewFromCatalogue } from '@/app/access/catalogue-view'
import { publishPermissionView, SIGNED_OUT_VIEW } from '@/app/access/use-permissions'
import { clearRememberedFilters } from '@/app/routes/list-filters'
import { chooseOption, renderApp, TEST_BRANCH } from '@/app/test-utils'
import { byReason, receivedLate, wasteBody, wasteSource } from './waste-log'

const branch = TEST_BRANCH

const row = (id: string, name: string, on_hand: number): BranchStockRow => ({
  org_ingredient_id: id,
  ingredient_name: name,
  category_name: 'Dairy',
  unit: 'kg',
  on_hand,
  par_min: null,
  par_max: null,
  below_par: false,
  last_counted_at: '2026-12-01T08:00:00Z',
  cost_per_unit: 3000,
  has_activity: true,
})

const entry = (over: Partial<WasteEntry>): WasteEntry => ({
  id: 'w1',
  branch_id: 'b1',
  branch_name: 'Zamalek',
  org_ingredient_id: 'i1',
  ingredient_name: 'Butter',
  quantity: -2.5,
  unit: 'kg',
  reason: 'spoiled',
  note: null,
  occurred_at: '2026-12-15T10:00:00Z',
  received_at: null,
  created_at: '2026-12-15T10:00:00Z',
  created_by_name: 'Mona',
  approved_by_name: null,
  waste_source: 'dashboard',
  source_type: 'dashboard',
  device_name: null,
  order_display_number: null,
  waste_subject_kind: null,
  waste_subject_name: null,
  waste_size_label: null,
  waste_quantity: null,
  waste_value: 7500,
  ...over,
})

describe('waste log rules', () => {
  it('says "received" only when more than five minutes passed', () => {
    const at = (received: string) => receivedLate(entry({ received_at: received }))
    expect(at('2026-12-15T10:04:00Z')).toBeNull()
    expect(at('2026-12-15T10:05:00Z')).toBeNull()
    expect(at('2026-12-15T10:06:00Z')).toBe('2026-12-15T10:06:00Z')
    expect(receivedLate(entry({ occurred_at: null, received_at: null }))).toBeNull()
  })

  it('takes the source from the entry, else from its source type', () => {
    expect(wasteSource(entry({ waste_source: 'pos' as WasteEntry['waste_source'] }))).toBe('pos')
    expect(
      wasteSource(entry({ waste_source: 'till' as WasteEntry['waste_source'], source_type: 'refund' })),
    ).toBe('refund')
    expect(
      wasteSource(
        entry({ waste_source: null as unknown as WasteEntry['waste_source'], source_type: 'order' }),
      ),
    ).toBe('order')
  })

  it('sums by reason, largest first, and a reason with no value adds nothing', () => {
    const summary = byReason([
      { reason: 'expired', waste_value: 1200 },
      { reason: 'theft', waste_value: null },
      { reason: 'spoiled', waste_value: 4000 },
      { reason: 'expired', waste_value: 3000 },
    ])
    expect(summary.rows).toEqual([
      { reason: 'expired', value: 4200 },
      { reason: 'spoiled', value: 4000 },
      { reason: 'theft', value: null },
    ])
    expect(summary.total).toBe(8200)
  })

  it('sends a blank note as null', () => {
    expect(wasteBody({ ingredient: 'i1', quantity: '2,5', reason: 'damaged', note: '  ' })).toEqual({
      org_ingredient_id: 'i1',
      quantity: 2.5,
      reason: 'damaged',
      note: null,
    })
  })
})

describe('waste screen', { timeout: 30_000 }, () => {
  beforeEach(() => publishPermissionView(viewFromCatalogue('org_admin')))
  afterEach(() => {
    clearRememberedFilters()
    publishPermissionView(SIGNED_OUT_VIEW)
  })

  const routes = (post: () => { status: number; data: unknown }) => ({
    'GET /branches': { status: 200, data: [branch] },
    'GET /inventory/branches/b1/waste': { status: 200, data: { data: [entry({})], total: 1 } },
    'GET /reports/branches/b1/waste-report': {
      status: 200,
      data: [{ reason: 'spoiled', waste_value: 7500 }],
    },
    'GET /inventory/branches/b1/stock': {
      status: 200,
      data: [row('i1', 'Butter', 2.5), row('i2', 'Cream', -1)],
    },
    'POST /inventory/branches/b1/waste': post,
  })

  it('lists the period, and records waste up to what is on hand, once per key', async () => {
    let answer = {
      status: 422,
      data: { code: 'VALIDATION_FAILED', vars: { field: 'quantity' }, error: 'more than on hand' },
    }
    const { requests } = await renderApp('/inventory/waste?branchId=b1', { routes: routes(() => answer) })
    const table = await screen.findByRole('table', { name: 'Waste entries' })
    expect(within(table).getByText('Butter')).toBeInTheDocument()
    expect(within(table).getByText('Dashboard')).toBeInTheDocument()
    expect(await screen.findByText('Total this period')).toBeInTheDocument()

    await userEvent.click(screen.getByRole('button', { name: 'Record waste' }))
    const dialog = await screen.findByRole('dialog')
    await chooseOption(
      within(dialog).getByRole('combobox', { name: 'Ingredient' }),
      /Butter/ as unknown as string,
    )
    expect(within(dialog).getByText('2.5 kg on hand')).toBeInTheDocument()
    await userEvent.type(within(dialog).getByLabelText('Quantity'), '3')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Record' }))
    expect((await within(dialog).findAllByText('More than on hand')).length).toBeGreaterThan(0)
    expect(requests.filter((r) => r.method === 'POST')).toHaveLength(0)

    // Exactly what is on hand may go; a refused attempt and the next one carry the same key.
    await userEvent.clear(within(dialog).getByLabelText('Quantity'))
    await userEvent.type(within(dialog).getByLabelText('Quantity'), '2.5')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Record' }))
    await waitFor(() => expect(requests.filter((r) => r.method === 'POST')).toHaveLength(1))
    expect(screen.getByRole('dialog')).toBeInTheDocument()
    answer = { status: 201, data: {} } as typeof answer
    await userEvent.click(within(dialog).getByRole('button', { name: 'Record' }))
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument())
    const posts = requests.filter((r) => r.method === 'POST')
    expect(posts).toHaveLength(2)
    expect(JSON.parse(String(posts[1]!.data))).toEqual({
      org_ingredient_id: 'i1',
      quantity: 2.5,
      reason: 'expired',
      note: null,
    })
    expect(posts[1]!.headers['Idempotency-Key']).toBeTruthy()
    expect(posts[1]!.headers['Idempotency-Key']).toBe(posts[0]!.headers['Idempotency-Key'])
  })

  it('offers recording only to people who hold the right to record at the branch', async () => {
    const two = {
      ...routes(() => ({ status: 201, data: {} })),
      'GET /branches': { status: 200, data: [branch, { ...branch, id: 'b2', name: 'Maadi' }] },
      'GET /inventory/branches/00000000-0000-0000-0000-000000000000/waste': {
        status: 200,
        data: { data: [entry({}), entry({ id: 'w2', branch_id: 'b2', branch_name: 'Maadi' })], total: 2 },
      },
      'GET /reports/branches/00000000-0000-0000-0000-000000000000/waste-report': { status: 200, data: [] },
    }
    const owner = viewFromCatalogue('org_admin')
    publishPermissionView({
      ...owner,
      permissions: new Set([...owner.permissions].filter((k) => k !== 'inventory.waste.record')),
    })
    await renderApp('/inventory/waste?branchId=b1', { routes: two })
    await screen.findByRole('table', { name: 'Waste entries' })
    expect(screen.queryByRole('button', { name: 'Record waste' })).not.toBeInTheDocument()
  })
})
