import { Link, useSearch } from '@tanstack/react-router'
import { useTranslation } from 'react-i18next'
import { useAccess } from '@/app/access/use-permissions'
import { scopeOf } from '@/app/routes/scope-search'
import { cn } from '@/app/ui/cn'

/** The pages of the access area, each with the capabilities of which a person needs one to open it. */
export const ACCESS_TABS = [
  {
    to: '/access/users',
    labelKey: 'access.tabs.users',
    needs: ['staff.users.read', 'staff.permissions.read'],
  },
  {
    to: '/access/roles',
    labelKey: 'access.tabs.roles',
    needs: ['staff.permissions.read', 'staff.roles.manage'],
  },
  { to: '/access/review', labelKey: 'access.tabs.review', needs: ['approvals.review'] },
] as const

export type AccessTabsProps = { className?: string }

/** The tabs across the access area; a person sees only the pages they may open. */
export function AccessTabs({ className }: AccessTabsProps) {
  const { t } = useTranslation()
  const access = useAccess()
  const search = useSearch({ strict: false }) as Record<string, unknown>
  const tabs = ACCESS_TABS.filter((tab) => access.canAny(tab.needs))
  if (tabs.length === 0) return null
  return (
    <nav
      aria-label={t('access.tabs.label')}
      data-slot="access-tabs"
      className={cn('mb-4 flex gap-1 overflow-x-auto border-b border-border', className)}
    >
      {tabs.map((tab) => (
        <Link
          key={tab.to}
          to={tab.to}
          search={scopeOf(search)}
          activeOptions={{ includeSearch: false }}
          className="-mb-px border-b-2 border-transparent px-3 py-2 text-sm whitespace-nowrap text-muted-foreground hover:text-foreground data-[status=active]:border-primary data-[status=active]:font-medium data-[status=active]:text-foreground"
        >
          {t(tab.labelKey)}
        </Link>
      ))}
    </nav>
  )
}
