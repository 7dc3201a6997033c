import { PlusIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { useAccess } from '@/app/access/use-permissions'
import { PageHeader } from '@/app/components/page-header'
import { useDialogParam, useScreenSearch } from '@/app/routes/list-filters'
import { useActiveOrgId } from '@/app/scope/scope-data'
import { AccessTabs } from '../AccessTabs'
import { PersonAccessPanel } from '../users/components/PersonAccessPanel'
import { Button } from '@/app/ui/button'
import { Skeleton } from '@/app/ui/skeleton'
import { PolicySection } from './components/PolicySection'
import { RoleDialog } from './components/RoleDialog'
import { RolePane } from './components/RolePane'
import { RolesList } from './components/RolesList'
import { useRoles } from './queries'
import { selectedRole } from './roles-model'
import { rolesSearchSpec } from './route'

export function Roles() {
  const { t } = useTranslation()
  const access = useAccess()
  const canManage = access.can('staff.roles.manage')
  const orgId = useActiveOrgId()!
  const search = useScreenSearch(rolesSearchSpec)
  const edit = useDialogParam('edit')
  const person = useDialogParam('user')
  const { roles, isPending, error, refetch } = useRoles(orgId)
  const role = selectedRole(roles, search.values.role || undefined)
  const selectRole = (id: string | undefined) => search.set({ role: id })

  return (
    <div className="mx-auto flex w-full max-w-6xl flex-col gap-6">
      <AccessTabs />
      <PageHeader
        title={t('access.roles.title')}
        subtitle={t('access.roles.subtitle')}
        actions={
          canManage ? (
            <Button onClick={() => edit.open('new')}>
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
          onSelect={(r) => selectRole(r.id)}
        />
        {role ? (
          <RolePane
            role={role}
            canManage={canManage}
            onRename={() => edit.open('rename')}
            onDeleted={() => selectRole(undefined)}
          />
        ) : isPending ? (
          <Skeleton className="h-64 w-full" />
        ) : null}
      </div>
      {canManage ? <PolicySection orgId={orgId} /> : null}
      {canManage && roles && (edit.value === 'new' || (edit.value === 'rename' && role)) ? (
        <RoleDialog
          role={edit.value === 'rename' ? (role ?? null) : null}
          roles={roles}
          orgId={orgId}
          onClose={edit.close}
          onCreated={(id) => {
            edit.close()
            selectRole(id)
          }}
        />
      ) : null}
      {person.value ? <PersonAccessPanel userId={person.value} onClose={person.close} /> : null}
    </div>
  )
}
