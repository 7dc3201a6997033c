import { lazyRouteComponent } from '@tanstack/react-router'
import { catalogQueryOptions } from '@/app/inventory/ingredient-picker'
import { field, type ListSpec } from '@/app/routes/list-search'
import { screenRoute } from '@/app/routes/screen-route'

export const inventoryTodayFilters = { page: field.page() } satisfies ListSpec

export const inventoryTodayRoute = screenRoute({
  path: '/inventory/today',
  titleKey: 'pages.inventoryToday',
  title: 'Inventory today',
  filters: inventoryTodayFilters,
  requires: {
    any: ['inventory.read'],
    reasonKey: 'access.restricted.inventory',
    reason: 'Only people who can see stock can open this page.',
  },
  requiresOrg: true,
  component: lazyRouteComponent(() => import('./today/Today'), 'Today'),
})

export const stockCountsFilters = {
  cq: field.string(),
  ccat: field.string(),
  cfilter: field.enum(['all', 'uncounted', 'counted', 'flagged']),
  sort: field.sort(),
  page: field.page(),
} satisfies ListSpec

export const stockCountsRoute = screenRoute({
  path: '/inventory/counts',
  titleKey: 'pages.stockCounts',
  title: 'Stock counts',
  filters: stockCountsFilters,
})

export const ingredientsFilters = {
  filter: field.enum(['all', 'low', 'uncounted'], { branchScoped: true }),
  q: field.string(),
  sort: field.sort(),
  page: field.page(),
} satisfies ListSpec

export const ingredientsRoute = screenRoute({
  path: '/inventory/ingredients',
  titleKey: 'pages.ingredients',
  title: 'Ingredients',
  filters: ingredientsFilters,
  extraSearch: ['edit'],
  requires: {
    any: ['inventory.read'],
    reasonKey: 'access.restricted.inventory',
    reason: 'Only people who can see stock can open this page.',
  },
  requiresOrg: true,
  scope: { branch: true },
  load: ({ queryClient, orgId }) => queryClient.ensureQueryData(catalogQueryOptions(orgId!)),
  component: lazyRouteComponent(() => import('./ingredients/Ingredients'), 'Ingredients'),
})

export const purchasingFilters = {
  tab: field.enum(['orders', 'suppliers', 'reorder'], { keepsPage: true }),
  status: field.enum(['all', 'draft', 'ordered', 'partially_received', 'received', 'cancelled']),
  sort: field.sort(),
  page: field.page(),
  sq: field.string(),
  ssort: field.sort(),
  spage: field.page(),
} satisfies ListSpec

export const purchasingRoute = screenRoute({
  path: '/inventory/purchasing',
  titleKey: 'pages.purchasing',
  title: 'Purchasing',
  filters: purchasingFilters,
})

export const wasteFilters = { q: field.string(), sort: field.sort(), page: field.page() } satisfies ListSpec

export const wasteRoute = screenRoute({
  path: '/inventory/waste',
  titleKey: 'pages.waste',
  title: 'Waste',
  filters: wasteFilters,
  requires: {
    any: ['inventory.waste.read'],
    reasonKey: 'access.restricted.inventoryWaste',
    reason: 'Only people who can see waste can open this page.',
  },
  requiresOrg: true,
  component: lazyRouteComponent(() => import('./waste/Waste'), 'Waste'),
})

export const transfersFilters = {
  tab: field.enum(['all', 'requested', 'draft', 'dispatched', 'received', 'cancelled', 'differences']),
  dir: field.enum(['all', 'incoming', 'outgoing']),
  sort: field.sort(),
  page: field.page(),
} satisfies ListSpec

export const transfersRoute = screenRoute({
  path: '/inventory/transfers',
  titleKey: 'pages.transfers',
  title: 'Transfers',
  filters: transfersFilters,
})

export const inventorySettingsRoute = screenRoute({
  path: '/inventory/settings',
  titleKey: 'pages.inventorySettings',
  title: 'Inventory settings',
  requires: {
    any: ['inventory.adjust'],
    reasonKey: 'access.restricted.inventorySettings',
    reason: 'Only people who can adjust stock can change the inventory settings.',
  },
  requiresOrg: true,
  component: lazyRouteComponent(() => import('./settings/InventorySettings'), 'InventorySettings'),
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
