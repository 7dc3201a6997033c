import { lazyRouteComponent } from '@tanstack/react-router'
import { field } from '@/app/routes/list-search'
import { screenRoute } from '@/app/routes/screen-route'

// `role` is the selected role's id; `edit` opens the dialog ("new", or "rename" for the selected role); `user`
// opens one person's access over the roles (links from the old permissions page and from other screens).
export const rolesSearchSpec = { role: field.string({ keepsPage: true }) }

export const rolesRoute = screenRoute({
  path: '/access/roles',
  titleKey: 'pages.roles',
  title: 'Roles & Permissions',
  filters: rolesSearchSpec,
  extraSearch: ['edit', 'user'],
  requires: {
    any: ['staff.permissions.read', 'staff.roles.manage'],
    reasonKey: 'access.restricted.roles',
    reason: 'Only people who can see permissions can open this page.',
  },
  requiresOrg: true,
  load: async ({ queryClient, orgId }) => {
    const { rolesQueryOptions } = await import('./queries')
    return queryClient.ensureQueryData(rolesQueryOptions(orgId))
  },
  component: lazyRouteComponent(() => import('./Roles'), 'Roles'),
})
