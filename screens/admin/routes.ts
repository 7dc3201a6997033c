import { field, type ListSpec, optionalText } from '@/app/routes/list-search'
import { screenRoute } from '@/app/routes/screen-route'
import { reviewRoute } from '@/screens/access/review/route'
import { rolesRoute } from '@/screens/access/roles/route'
import { usersRoute } from '@/screens/access/users/route'
import { branchesRoute } from '@/screens/branches/branches/route'

export const branchSetupRoute = screenRoute({
  path: '/branch-setup',
  titleKey: 'pages.branchSetup',
  title: 'Branch set-up',
})

const DEVICE_DAYS = [7, 14, 30, 90]

export const devicesRoute = screenRoute({
  path: '/devices',
  titleKey: 'pages.devices',
  title: 'Devices',
  validateSearch: (search) => {
    const days = Number(search.days)
    return {
      view: optionalText(search.view),
      days: DEVICE_DAYS.includes(days) ? days : undefined,
      all: search.all === true || search.all === 'true' ? true : undefined,
    }
  },
})

export const orgsFilters = { source: field.enum(['all', 'self', 'admin']) } satisfies ListSpec

export const orgsRoute = screenRoute({
  path: '/orgs',
  titleKey: 'pages.orgs',
  title: 'Organizations',
  filters: orgsFilters,
  extraSearch: ['edit'],
})

export const adminRoutes = [
  branchesRoute,
  branchSetupRoute,
  devicesRoute,
  orgsRoute,
  usersRoute,
  rolesRoute,
  reviewRoute,
]
