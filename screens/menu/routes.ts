import { lazyRouteComponent } from '@tanstack/react-router'
import { field, type ListSpec, textSearch } from '@/app/routes/list-search'
import { screenRoute } from '@/app/routes/screen-route'

export const discountsFilters = { q: field.string(), page: field.page() } satisfies ListSpec

export const discountsRoute = screenRoute({
  path: '/discounts',
  titleKey: 'pages.discounts',
  title: 'Discount presets',
  filters: discountsFilters,
  extraSearch: ['edit'],
})

export const menuItemsFilters = {
  tab: field.enum(['items', 'addons', 'categories'], { keepsPage: true }),
  cat: field.string(),
  recipe: field.enum(['all', 'missing', 'has']),
  q: field.string(),
  page: field.page(),
  type: field.string(),
  aq: field.string(),
  apage: field.page(),
  cq: field.string(),
} satisfies ListSpec

export const menuItemsRoute = screenRoute({
  path: '/menu/items',
  titleKey: 'pages.menuItems',
  title: 'Menu items',
  filters: menuItemsFilters,
  extraSearch: ['edit'],
  requires: {
    any: ['menu.items.read'],
    reasonKey: 'menu.restricted',
    reason: 'Only people who can see the menu can open this page.',
  },
  requiresOrg: true,
  component: lazyRouteComponent(() => import('./items/MenuItems'), 'MenuItems'),
})

export const itemStudioRoute = screenRoute({
  path: '/menu/items/$itemId',
  titleKey: 'pages.itemStudio',
  title: 'Item studio',
  validateSearch: textSearch(['tab']),
})

export const menuGroupsRoute = screenRoute({
  path: '/menu/groups',
  titleKey: 'pages.menuGroups',
  title: 'Choice groups',
  validateSearch: textSearch(['edit']),
})

export const combosFilters = {
  q: field.string(),
  cat: field.string(),
  status: field.enum(['all', 'active', 'inactive']),
  page: field.page(),
} satisfies ListSpec

export const combosRoute = screenRoute({
  path: '/menu/combos',
  titleKey: 'pages.combos',
  title: 'Combos',
  filters: combosFilters,
})

export const comboEditorRoute = screenRoute({
  path: '/menu/combos/$comboId',
  titleKey: 'pages.comboEditor',
  title: 'Combo editor',
})

export const dealsFilters = { page: field.page() } satisfies ListSpec

export const dealsRoute = screenRoute({
  path: '/menu/deals',
  titleKey: 'pages.deals',
  title: 'Deals',
  filters: dealsFilters,
  extraSearch: ['edit'],
})

export const pricingFilters = {
  tab: field.enum(['items', 'addons'], { keepsPage: true }),
  q: field.string(),
  page: field.page(),
  aq: field.string(),
  apage: field.page(),
} satisfies ListSpec

export const pricingRoute = screenRoute({
  path: '/menu/pricing',
  titleKey: 'pages.pricing',
  title: 'Pricing & Availability',
  filters: pricingFilters,
})

export const basesRoute = screenRoute({ path: '/menu/bases', titleKey: 'pages.bases', title: 'Recipe bases' })

export const packagingRoute = screenRoute({
  path: '/menu/packaging',
  titleKey: 'pages.packaging',
  title: 'Packaging rules',
})

export const menuRoutes = [
  discountsRoute,
  menuItemsRoute,
  itemStudioRoute,
  menuGroupsRoute,
  combosRoute,
  comboEditorRoute,
  dealsRoute,
  pricingRoute,
  basesRoute,
  packagingRoute,
]
