import { screen, within } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import type { BranchStockRow } from '@/app/api/generated/model'
import { viewFromCatalogue } from '@/app/access/catalogue-view'
import { publishPermissionView, SIGNED_OUT_VIEW } from '@/app/access/use-permissions'
import { renderApp, TEST_BRANCH } from '@/app/test-utils'
import { COUNT_DUE_MS, countsDue } from './today'

const stockRow = (last: string | null): BranchStockRow => ({
  org_ingredient_id: `i-${last}`,
  ingredient_name: 'Milk',
  category_name: null,
  unit: 'ml',
  on_hand: 1,
  par_min: null,
  par_max: null,
  below_par: false,
  last_counted_at: last,
  cost_per_unit: null,
  has_activity: true,
})

describe('inventory today', { timeout: 30_000 }, () => {
  beforeEach(() => publishPermissionView(viewFromCatalogue('org_admin')))
  afterEach(() => publishPermissionView(SIGNED_OUT_VIEW))

  it('counts an ingredient last counted exactly fourteen days ago as not due, a millisecond older as due', () => {
    const now = Date.parse('2026-12-16T10:00:00Z')
    const at = (ms: number) => new Date(now - ms).toISOString()
    expect(countsDue([stockRow(at(COUNT_DUE_MS))], now)).toBe(0)
    expect(countsDue([stockRow(at(COUNT_DUE_MS + 1))], now)).toBe(1)
    expect(countsDue([stockRow(null), stockRow(at(1000))], now)).toBe(1)
  })

  it("shows the value, the low rows with critical ones marked, and today's waste", async () => {
    const branch = TEST_BRANCH
    const low = (id: string, name: string, on_hand: number) => ({
      branch_id: 'b1',
      branch_name: 'Zamalek',
      org_ingredient_id: id,
      ingredient_name: name,
      on_hand,
      unit: 'kg',
      par_min: 5,
      suggested_qty: 7,
      supplier_id: null,
      supplier_name: 'Nile Roastery',
    })
    await renderApp('/inventory/today?branchId=b1', {
      routes: {
        'GET /branches': { status: 200, data: [branch] },
        'GET /reports/branches/b1/inventory-valuation': {
          status: 200,
          data: { total_value: 1234500, unknown_cost_count: 2 },
        },
        'GET /reports/branches/b1/low-stock': {
          status: 200,
          data: [low('i1', 'Flour', 3), low('i2', 'Cream', -2.5)],
        },
        'GET /inventory/branches/b1/stock': { status: 200, data: [stockRow(null)] },
        'GET /stocktakes/branches/b1': { status: 200, data: [] },
        'GET /inventory/branches/b1/waste': { status: 200, data: { data: [], total: 0 } },
      },
    })
    const table = await screen.findByRole('table', { name: 'Low stock — reorder soon' })
    expect(within(table).getByText('Critical')).toBeInTheDocument()
    expect(within(table).getByText('Low')).toBeInTheDocument()
    expect(await screen.findByText('1 critical')).toBeInTheDocument()
    expect(screen.getByText('2 unknown cost')).toBeInTheDocument()
    expect(screen.getByText('Start by counting this branch')).toBeInTheDocument()
    expect(await screen.findByText('No waste logged today')).toBeInTheDocument()
  })
})
