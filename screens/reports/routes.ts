import { field, listSearch } from '@/app/routes/list-search'
import { screenRoute } from '@/app/routes/screen-route'

export const operationsReportRoute = screenRoute({
  path: '/reports/operations',
  titleKey: 'pages.reportOperations',
  title: 'Operations report',
  list: true,
  validateSearch: listSearch({
    tab: field.enum(['tables', 'overview', 'items', 'tellers', 'waiters', 'branches'], { default: 'tables' }),
  }),
})

export const financialReportRoute = screenRoute({
  path: '/reports/financial',
  titleKey: 'pages.reportFinancial',
  title: 'Financial report',
  list: true,
  validateSearch: listSearch({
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
  }),
})

export const inventoryReportRoute = screenRoute({
  path: '/reports/inventory',
  titleKey: 'pages.reportInventory',
  title: 'Inventory report',
  list: true,
  validateSearch: listSearch({
    tab: field.enum(['consumption', 'shrinkage', 'waste', 'poLeadTime', 'lowStock']),
    scope: field.enum(['branch', 'org']),
  }),
})

export const legalReportRoute = screenRoute({
  path: '/reports/legal',
  titleKey: 'pages.reportLegal',
  title: 'Legal report',
  list: true,
  validateSearch: listSearch({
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
  }),
})

export const loyaltyReportRoute = screenRoute({
  path: '/reports/loyalty',
  titleKey: 'pages.reportLoyalty',
  title: 'Loyalty report',
  list: true,
  validateSearch: listSearch({ tab: field.enum(['overview', 'campaigns', 'liability']) }),
})

export const bundlesReportRoute = screenRoute({
  path: '/reports/bundles',
  titleKey: 'pages.reportBundles',
  title: 'Combos and deals report',
  list: true,
  validateSearch: listSearch({ kind: field.enum(['combo', 'deal']), sort: field.sort(), page: field.page() }),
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

export const tillsReportRoute = screenRoute({
  path: '/reports/tills',
  titleKey: 'pages.reportTills',
  title: 'Tills report',
  list: true,
  validateSearch: listSearch({
    tab: field.enum(['sessions', 'sales', 'timing'], { keepsPage: true }),
    q: field.string(),
    sort: field.sort(),
    page: field.page(),
    all: field.bool({ keepsPage: true }),
  }),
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
