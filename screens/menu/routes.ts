import { field, listSearch, textSearch } from '@/app/routes/list-search'
import { screenRoute } from '@/app/routes/screen-route'

export const discountsRoute = screenRoute({
  path: '/discounts',
  titleKey: 'pages.discounts',
  title: 'Discount presets',
  list: true,
  validateSearch: listSearch({ q: field.string(), page: field.page() }, ['edit']),
})

export const menuItemsRoute = screenRoute({
  path: '/menu/items',
  titleKey: 'pages.menuItems',
  title: 'Menu items',
  list: true,
  validateSearch: listSearch({
    tab: field.enum(['items', 'addons', 'categories'], { keepsPage: true }),
    cat: field.string(),
    recipe: field.enum(['all', 'missing', 'has']),
    q: field.string(),
    page: field.page(),
    type: field.string(),
    aq: field.string(),
    apage: field.page(),
    cq: field.string(),
  }),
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

export const combosRoute = screenRoute({
  path: '/menu/combos',
  titleKey: 'pages.combos',
  title: 'Combos',
  list: true,
  validateSearch: listSearch({
    q: field.string(),
    cat: field.string(),
    status: field.enum(['all', 'active', 'inactive']),
    page: field.page(),
  }),
})

export const comboEditorRoute = screenRoute({
  path: '/menu/combos/$comboId',
  titleKey: 'pages.comboEditor',
  title: 'Combo editor',
})

export const dealsRoute = screenRoute({
  path: '/menu/deals',
  titleKey: 'pages.deals',
  title: 'Deals',
  list: true,
  validateSearch: listSearch({ page: field.page() }, ['edit']),
})

export const pricingRoute = screenRoute({
  path: '/menu/pricing',
  titleKey: 'pages.pricing',
  title: 'Pricing & Availability',
  list: true,
  validateSearch: listSearch({
    tab: field.enum(['items', 'addons'], { keepsPage: true }),
    q: field.string(),
    page: field.page(),
    aq: field.string(),
    apage: field.page(),
  }),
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
