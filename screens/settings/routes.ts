import { field, listSearch } from '@/app/routes/list-search'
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

export const loyaltyRoute = screenRoute({
  path: '/settings/loyalty',
  titleKey: 'pages.loyalty',
  title: 'Loyalty programme',
  list: true,
  validateSearch: listSearch({
    tab: field.enum(['program', 'rewards', 'members', 'overview'], { keepsPage: true }),
  }),
})

export const paymentMethodsRoute = screenRoute({
  path: '/settings/payment-methods',
  titleKey: 'pages.paymentMethods',
  title: 'Payment methods',
  list: true,
  validateSearch: listSearch(
    {
      tab: field.enum(['methods', 'availability'], { keepsPage: true }),
      q: field.string(),
      page: field.page(),
    },
    ['edit'],
  ),
})

export const kitchenStationsRoute = screenRoute({
  path: '/settings/kitchen-stations',
  titleKey: 'pages.kitchenStations',
  title: 'Kitchen stations',
  list: true,
  validateSearch: listSearch({ q: field.string(), page: field.page() }),
})

export const kitchenRoutingRoute = screenRoute({
  path: '/settings/kitchen-routing',
  titleKey: 'pages.kitchenRouting',
  title: 'Order routing',
  list: true,
  validateSearch: listSearch({
    tab: field.enum(['categories', 'items'], { keepsPage: true }),
    q: field.string(),
    page: field.page(),
  }),
})

export const integrationsRoute = screenRoute({
  path: '/settings/integrations',
  titleKey: 'pages.integrations',
  title: 'Integrations',
  list: true,
  validateSearch: listSearch({ q: field.string(), page: field.page() }, ['edit']),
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
