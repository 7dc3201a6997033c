import { PlusIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { useAccess } from '@/app/access/use-permissions'
import { tableBinding } from '@/app/components/data-table'
import { PageHeader } from '@/app/components/page-header'
import { useDialogParam, useScreenSearch } from '@/app/routes/list-filters'
import { useActiveOrgId } from '@/app/scope/scope-data'
import { Button } from '@/app/ui/button'
import { AccessTabs } from '../AccessTabs'
import { BranchAccessDialog } from './components/BranchAccessDialog'
import { PersonAccessPanel } from './components/PersonAccessPanel'
import { UserDialog } from './components/UserDialog'
import { UserFigures } from './components/UserFigures'
import { UsersExport } from './components/UsersExport'
import { UsersTable } from './components/UsersTable'
import { useUsers } from './queries'
import { usersListSpec } from './route'

export function Users() {
  const { t } = useTranslation()
  const access = useAccess()
  const orgId = useActiveOrgId()!
  const filters = useScreenSearch(usersListSpec)
  const edit = useDialogParam('edit')
  const branches = useDialogParam('branches')
  const person = useDialogParam('access')
  const users = useUsers(orgId, filters.values.q, filters.values.page)
  const rows = users.data?.data
  const branchesUser = branches.value ? rows?.find((r) => r.id === branches.value) : undefined

  return (
    <div className="mx-auto flex w-full max-w-6xl flex-col gap-6">
      <div>
        <AccessTabs />
        <PageHeader
          title={t('access.users.title')}
          subtitle={t('access.users.subtitle')}
          actions={
            <>
              <UsersExport orgId={orgId} search={filters.values.q} disabled={!rows?.length} />
              {access.can('staff.users.create') ? (
                <Button onClick={() => edit.open('new')}>
                  <PlusIcon aria-hidden />
                  {t('access.users.new')}
                </Button>
              ) : null}
            </>
          }
        />
      </div>
      <UserFigures counts={users.data?.role_counts} />
      <UsersTable
        rows={rows}
        isLoading={users.isPending}
        error={users.error}
        onRetry={() => void users.refetch()}
        {...tableBinding(filters)}
        pageCount={users.data?.total_pages}
        onOpen={(row) => edit.open(row.id)}
        onPermissions={(row) => person.open(row.id)}
        onBranches={(row) => branches.open(row.id)}
      />
      {edit.value ? <UserDialog edit={edit.value} orgId={orgId} rows={rows} onClose={edit.close} /> : null}
      {branchesUser ? (
        <BranchAccessDialog user={branchesUser} orgId={orgId} onClose={branches.close} />
      ) : null}
      {person.value ? <PersonAccessPanel userId={person.value} onClose={person.close} /> : null}
    </div>
  )
}
