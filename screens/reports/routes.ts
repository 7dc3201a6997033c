import { field, type ListSpec } from '@/app/routes/list-search'
import { screenRoute } from '@/app/routes/screen-route'

export const operationsReportFilters = {
  tab: field.enum(['tables', 'overview', 'items', 'tellers', 'waiters', 'branches'], { default: 'tables' }),
} satisfies ListSpec

export const operationsReportRoute = screenRoute({
  path: '/reports/operations',
  titleKey: 'pages.reportOperations',
  title: 'Operations report',
  filters: operationsReportFilters,
})

export const financialReportFilters = {
  tab: field.enum(
    ['profitability', 'revenue', 'channel', 'valuation', 'supplierSpend', 'materialCostTrend'],
    {
      keepsPage: true,
    },
  ),
  gran: field.enum(['peak_hours', 'peak_days', 'daily', 'monthly'], { default: 'daily', keepsPage: true }),
  inv: field.enum(['branch', 'org'], { keepsPage: true }),
  basis: field.enum(['snapshot', 'current']),
  ptab: field.enum(['ledger', 'repricing', 'decisions'], { keepsPage: true }),
  view: field.enum(['table', 'quadrant'], { keepsPage: true }),
  cls: field.enum(['', 'star', 'workhorse', 'challenge', 'dog']),
  flagged: field.bool(),
  sort: field.sort(),
  page: field.page(),
} satisfies ListSpec

export const financialReportRoute = screenRoute({
  path: '/reports/financial',
  titleKey: 'pages.reportFinancial',
  title: 'Financial report',
  filters: financialReportFilters,
})

export const inventoryReportFilters = {
  tab: field.enum(['consumption', 'shrinkage', 'waste', 'poLeadTime', 'lowStock']),
  scope: field.enum(['branch', 'org']),
} satisfies ListSpec

export const inventoryReportRoute = screenRoute({
  path: '/reports/inventory',
  titleKey: 'pages.reportInventory',
  title: 'Inventory report',
  filters: inventoryReportFilters,
})

export const legalReportFilters = {
  tab: field.enum(
    [
      'tax',
      'refunds',
      'voids',
      'discounts',
      'waivers',
      'price_overrides',
      'manual_deductions',
      'deduction_overrides',
      'loyalty_adjustments',
      'attendance_corrections',
    ],
    { default: 'tax' },
  ),
} satisfies ListSpec

export const legalReportRoute = screenRoute({
  path: '/reports/legal',
  titleKey: 'pages.reportLegal',
  title: 'Legal report',
  filters: legalReportFilters,
})

export const loyaltyReportFilters = {
  tab: field.enum(['overview', 'campaigns', 'liability']),
} satisfies ListSpec

export const loyaltyReportRoute = screenRoute({
  path: '/reports/loyalty',
  titleKey: 'pages.reportLoyalty',
  title: 'Loyalty report',
  filters: loyaltyReportFilters,
})

export const bundlesReportFilters = {
  kind: field.enum(['combo', 'deal']),
  sort: field.sort(),
  page: field.page(),
} satisfies ListSpec

export const bundlesReportRoute = screenRoute({
  path: '/reports/bundles',
  titleKey: 'pages.reportBundles',
  title: 'Combos and deals report',
  filters: bundlesReportFilters,
})

export const staffReportRoute = screenRoute({
  path: '/reports/staff',
  titleKey: 'pages.reportStaff',
  title: 'Staff report',
})

export const staffPoolReportRoute = screenRoute({
  path: '/reports/staff-pool',
  titleKey: 'pages.reportStaffPool',
  title: 'Staff drinks report',
})

export const tillsReportFilters = {
  tab: field.enum(['sessions', 'sales', 'timing'], { keepsPage: true }),
  q: field.string(),
  sort: field.sort(),
  page: field.page(),
  all: field.bool({ keepsPage: true }),
} satisfies ListSpec

export const tillsReportRoute = screenRoute({
  path: '/reports/tills',
  titleKey: 'pages.reportTills',
  title: 'Tills report',
  filters: tillsReportFilters,
})

export const reportRoutes = [
  operationsReportRoute,
  financialReportRoute,
  inventoryReportRoute,
  legalReportRoute,
  loyaltyReportRoute,
  bundlesReportRoute,
  staffReportRoute,
  staffPoolReportRoute,
  tillsReportRoute,
]
