import { lazyRouteComponent } from '@tanstack/react-router'
import { z } from 'zod'
import { screenRoute } from '@/app/routes/screen-route'

// `role` is the selected role's id; `edit` opens the dialog: "new" or "rename" (the selected role). A value that
// does not parse is dropped, so an old or hand-edited address still opens the screen.
export const rolesSearchSchema = z.object({
  role: z.string().trim().min(1).optional().catch(undefined),
  edit: z.enum(['new', 'rename']).optional().catch(undefined),
})

export type RolesSearch = z.infer<typeof rolesSearchSchema>

export const rolesRoute = screenRoute({
  path: '/access/roles',
  titleKey: 'pages.roles',
  title: 'Roles & Permissions',
  validateSearch: (search) => rolesSearchSchema.parse(search),
  component: lazyRouteComponent(() => import('./Roles'), 'Roles'),
  requires: {
    any: ['staff.permissions.read', 'staff.roles.manage'],
    reasonKey: 'access.restricted.roles',
    reason: 'Only people who can see permissions can open this page.',
  },
})
