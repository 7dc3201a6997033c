import { useNavigate } from '@tanstack/react-router'
import { PlusIcon, ShieldIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { useAccess } from '@/app/access/use-permissions'
import { EmptyState } from '@/app/components/empty-state'
import { PageHeader } from '@/app/components/page-header'
import { AccessTabs } from '@/screens/access/AccessTabs'
import { Button } from '@/app/ui/button'
import { Skeleton } from '@/app/ui/skeleton'
import { PolicySection } from './components/PolicySection'
import { RoleDialog } from './components/RoleDialog'
import { RolePane } from './components/RolePane'
import { RolesList } from './components/RolesList'
import { useActiveOrgId, useRoles } from './queries'
import { selectedRole } from './roles-model'
import type { RolesSearch } from './route'
import { rolesRoute } from './route'

export function Roles() {
  const { t } = useTranslation()
  const access = useAccess()
  const canManage = access.can('staff.roles.manage')
  const orgId = useActiveOrgId()
  const search = rolesRoute.useSearch()
  const navigate = useNavigate()
  const { roles, isPending, error, refetch } = useRoles(orgId)
  const role = selectedRole(roles, search.role)

  function setSearch(next: Partial<RolesSearch>) {
    void navigate({
      to: '.',
      search: (prev: Record<string, unknown>) => ({ ...prev, ...next }),
      replace: true,
    })
  }

  // A platform administrator sees roles one organisation at a time.
  if (!orgId) {
    return (
      <div className="mx-auto flex w-full max-w-6xl flex-col gap-6">
        <AccessTabs />
        <PageHeader title={t('access.roles.title')} />
        <EmptyState
          icon={ShieldIcon}
          title={t('access.roles.noOrgTitle')}
          description={t('access.roles.noOrgBody')}
        />
      </div>
    )
  }

  return (
    <div className="mx-auto flex w-full max-w-6xl flex-col gap-6">
      <AccessTabs />
      <PageHeader
        title={t('access.roles.title')}
        subtitle={t('access.roles.subtitle')}
        actions={
          canManage ? (
            <Button onClick={() => setSearch({ edit: 'new' })}>
              <PlusIcon aria-hidden />
              {t('access.roles.new')}
            </Button>
          ) : null
        }
      />
      <div className="grid gap-6 md:grid-cols-[16rem_minmax(0,1fr)]">
        <RolesList
          roles={roles}
          isLoading={isPending}
          error={error}
          onRetry={() => void refetch()}
          selectedId={role?.id}
          onSelect={(r) => setSearch({ role: r.id })}
        />
        {role ? (
          <RolePane
            role={role}
            canManage={canManage}
            onRename={() => setSearch({ edit: 'rename' })}
            onDeleted={() => setSearch({ role: undefined })}
          />
        ) : isPending ? (
          <Skeleton className="h-64 w-full" />
        ) : null}
      </div>
      {canManage ? <PolicySection orgId={orgId} /> : null}
      {canManage && search.edit && roles && (search.edit === 'new' || role) ? (
        <RoleDialog
          role={search.edit === 'rename' ? (role ?? null) : null}
          roles={roles}
          orgId={orgId}
          onClose={() => setSearch({ edit: undefined })}
          onCreated={(id) => setSearch({ edit: undefined, role: id })}
        />
      ) : null}
    </div>
  )
}
