import { field, type ListSpec } from '@/app/routes/list-search'
import { screenRoute } from '@/app/routes/screen-route'

const page = (path: string, key: string, title: string) =>
  screenRoute({ path, titleKey: `pages.${key}`, title })

export const settingsRoute = page('/settings', 'settings', 'Settings')
export const brandRoute = page('/settings/brand', 'brand', 'Brand')
export const linksRoute = page('/settings/links', 'links', 'Links page')
export const deliveryRoute = page('/settings/delivery', 'delivery', 'Delivery settings')
export const deliveryZonesRoute = page('/settings/delivery-zones', 'deliveryZones', 'Delivery zones')
export const bookingSettingsRoute = page('/settings/bookings', 'bookingSettings', 'Booking settings')
export const qrRoute = page('/settings/qr', 'qr', 'QR codes')
export const combosSettingsRoute = page('/settings/combos', 'combosSettings', 'Where combos and deals sell')
export const staffPoolRoute = page('/settings/staff-pool', 'staffPool', 'Staff drinks allowance')
export const whatsappRoute = page('/settings/whatsapp', 'whatsapp', 'Messaging number')

export const loyaltyFilters = {
  tab: field.enum(['program', 'rewards', 'members', 'overview'], { keepsPage: true }),
} satisfies ListSpec

export const loyaltyRoute = screenRoute({
  path: '/settings/loyalty',
  titleKey: 'pages.loyalty',
  title: 'Loyalty programme',
  filters: loyaltyFilters,
})

export const paymentMethodsFilters = {
  tab: field.enum(['methods', 'availability'], { keepsPage: true }),
  q: field.string(),
  page: field.page(),
} satisfies ListSpec

export const paymentMethodsRoute = screenRoute({
  path: '/settings/payment-methods',
  titleKey: 'pages.paymentMethods',
  title: 'Payment methods',
  filters: paymentMethodsFilters,
  extraSearch: ['edit'],
})

export const kitchenStationsFilters = { q: field.string(), page: field.page() } satisfies ListSpec

export const kitchenStationsRoute = screenRoute({
  path: '/settings/kitchen-stations',
  titleKey: 'pages.kitchenStations',
  title: 'Kitchen stations',
  filters: kitchenStationsFilters,
})

export const kitchenRoutingFilters = {
  tab: field.enum(['categories', 'items'], { keepsPage: true }),
  q: field.string(),
  page: field.page(),
} satisfies ListSpec

export const kitchenRoutingRoute = screenRoute({
  path: '/settings/kitchen-routing',
  titleKey: 'pages.kitchenRouting',
  title: 'Order routing',
  filters: kitchenRoutingFilters,
})

export const integrationsFilters = { q: field.string(), page: field.page() } satisfies ListSpec

export const integrationsRoute = screenRoute({
  path: '/settings/integrations',
  titleKey: 'pages.integrations',
  title: 'Integrations',
  filters: integrationsFilters,
  extraSearch: ['edit'],
})

export const settingsRoutes = [
  settingsRoute,
  brandRoute,
  linksRoute,
  deliveryRoute,
  deliveryZonesRoute,
  bookingSettingsRoute,
  loyaltyRoute,
  qrRoute,
  combosSettingsRoute,
  paymentMethodsRoute,
  staffPoolRoute,
  kitchenStationsRoute,
  kitchenRoutingRoute,
  integrationsRoute,
  whatsappRoute,
]
