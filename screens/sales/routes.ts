import { lazyRouteComponent } from '@tanstack/react-router'
import { field, type ListSpec, listSearch, optionalText, textSearch } from '@/app/routes/list-search'
import { screenRoute } from '@/app/routes/screen-route'

export const homeRoute = screenRoute({
  path: '/',
  titleKey: 'pages.home',
  title: 'Dashboard',
  component: lazyRouteComponent(() => import('./home/HomePage'), 'HomePage'),
})

export const ordersFilters = {
  status: field.enum(['all', 'completed', 'voided']),
  pay: field.enum(['all', 'cash', 'card', 'digital_wallet', 'mixed', 'talabat_online', 'talabat_cash']),
  type: field.enum(['all', 'dine_in', 'delivery']),
  channel: field.enum(['all', 'in_mall', 'outside']),
  teller: field.string(),
  waiter: field.string(),
  till: field.string({ branchScoped: true }),
  page: field.page(),
} satisfies ListSpec

const ordersList = listSearch(ordersFilters, ['order'])

/** Links from the tills screens name the till as `till_id` or `shift_id`; both mean the `till` filter. */
export function validateOrdersSearch(search: Record<string, unknown>) {
  const till = [search.till, search.till_id, search.shift_id].map(optionalText).find((v) => v !== undefined)
  return { ...ordersList({ ...search, till }), till_id: undefined, shift_id: undefined }
}

export const ordersRoute = screenRoute({
  path: '/orders',
  titleKey: 'pages.orders',
  title: 'Orders',
  filters: ordersFilters,
  validateSearch: validateOrdersSearch,
})

export const floorRoute = screenRoute({ path: '/floor', titleKey: 'pages.floor', title: 'Floor' })

export const bookingsFilters = {
  date: field.date(),
  view: field.enum(['list', 'timeline'], { keepsPage: true }),
  filter: field.enum(['active', 'all', 'confirmed', 'seated', 'completed', 'no_show', 'cancelled']),
} satisfies ListSpec

export const bookingsRoute = screenRoute({
  path: '/bookings',
  titleKey: 'pages.bookings',
  title: 'Table bookings',
  filters: bookingsFilters,
  extraSearch: ['booking'],
})

const tillStatus = ['open', 'closed', 'force_closed']
const truthy = (v: unknown) => (v === true || v === 'true' || v === '1' || v === 1 ? true : undefined)

export const tillsRoute = screenRoute({
  path: '/tills',
  titleKey: 'pages.tills',
  title: 'Tills',
  validateSearch: (search) => ({
    ...textSearch(['report', 'teller', 'device'])(search),
    status: tillStatus.includes(search.status as string) ? (search.status as string) : undefined,
    flagged: truthy(search.flagged),
    today: truthy(search.today),
  }),
})

export const customersFilters = {
  q: field.string(),
  from: field.enum(['all', 'pos', 'online', 'loyalty', 'booking', 'table_qr', 'aggregator', 'dashboard']),
  members: field.bool(),
} satisfies ListSpec

export const customersRoute = screenRoute({
  path: '/customers',
  titleKey: 'pages.customers',
  title: 'Customers',
  filters: customersFilters,
})

export const zerindRoute = screenRoute({ path: '/zerind', titleKey: 'pages.zerind', title: 'Ask Zerind' })

export const salesRoutes = [
  homeRoute,
  ordersRoute,
  floorRoute,
  bookingsRoute,
  tillsRoute,
  customersRoute,
  zerindRoute,
]
