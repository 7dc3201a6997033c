import { field, listSearch } from '@/app/routes/list-search'
import { screenRoute } from '@/app/routes/screen-route'

export const inventoryTodayRoute = screenRoute({
  path: '/inventory/today',
  titleKey: 'pages.inventoryToday',
  title: 'Inventory today',
  list: true,
  validateSearch: listSearch({ page: field.page() }),
})

export const stockCountsRoute = screenRoute({
  path: '/inventory/counts',
  titleKey: 'pages.stockCounts',
  title: 'Stock counts',
  list: true,
  validateSearch: listSearch({
    cq: field.string(),
    ccat: field.string(),
    cfilter: field.enum(['all', 'uncounted', 'counted', 'flagged']),
    sort: field.sort(),
    page: field.page(),
  }),
})

export const ingredientsRoute = screenRoute({
  path: '/inventory/ingredients',
  titleKey: 'pages.ingredients',
  title: 'Ingredients',
  list: true,
  validateSearch: listSearch({
    filter: field.enum(['all', 'low', 'uncounted']),
    q: field.string(),
    sort: field.sort(),
    page: field.page(),
  }),
})

export const purchasingRoute = screenRoute({
  path: '/inventory/purchasing',
  titleKey: 'pages.purchasing',
  title: 'Purchasing',
  list: true,
  validateSearch: listSearch({
    tab: field.enum(['orders', 'suppliers', 'reorder'], { keepsPage: true }),
    status: field.enum(['all', 'draft', 'ordered', 'partially_received', 'received', 'cancelled']),
    sort: field.sort(),
    page: field.page(),
    sq: field.string(),
    ssort: field.sort(),
    spage: field.page(),
  }),
})

export const wasteRoute = screenRoute({
  path: '/inventory/waste',
  titleKey: 'pages.waste',
  title: 'Waste',
  list: true,
  validateSearch: listSearch({ q: field.string(), sort: field.sort(), page: field.page() }),
})

export const transfersRoute = screenRoute({
  path: '/inventory/transfers',
  titleKey: 'pages.transfers',
  title: 'Transfers',
  list: true,
  validateSearch: listSearch({
    tab: field.enum(['all', 'requested', 'draft', 'dispatched', 'received', 'cancelled', 'differences']),
    dir: field.enum(['all', 'incoming', 'outgoing']),
    sort: field.sort(),
    page: field.page(),
  }),
})

export const inventorySettingsRoute = screenRoute({
  path: '/inventory/settings',
  titleKey: 'pages.inventorySettings',
  title: 'Inventory settings',
})

export const inventoryRoutes = [
  inventoryTodayRoute,
  stockCountsRoute,
  ingredientsRoute,
  purchasingRoute,
  wasteRoute,
  transfersRoute,
  inventorySettingsRoute,
]
