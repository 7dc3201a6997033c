import { useNavigate } from '@tanstack/react-router'
import { PlusIcon, UsersIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { useAccess } from '@/app/access/use-permissions'
import { EmptyState } from '@/app/components/empty-state'
import { tableBinding } from '@/app/components/data-table'
import { PageHeader } from '@/app/components/page-header'
import { useListFilters } from '@/app/routes/list-filters'
import { Button } from '@/app/ui/button'
import { AccessTabs } from '../AccessTabs'
import { BranchAccessDialog } from './components/BranchAccessDialog'
import { PersonAccessPanel } from './components/PersonAccessPanel'
import { UserDialog } from './components/UserDialog'
import { UserFigures } from './components/UserFigures'
import { UsersExport } from './components/UsersExport'
import { UsersTable } from './components/UsersTable'
import { useActiveOrgId, useUsers } from './queries'
import { usersListSpec, usersRoute } from './route'

type DialogParam = 'edit' | 'branches' | 'access'

export function Users() {
  const { t } = useTranslation()
  const access = useAccess()
  const orgId = useActiveOrgId()
  const search = usersRoute.useSearch()
  const navigate = useNavigate()
  const filters = useListFilters(usersListSpec)
  const q = String(filters.values.q)
  const page = Number(filters.values.page)
  const users = useUsers(orgId, q, page)
  const rows = users.data?.data

  function setSearch(patch: Partial<Record<DialogParam, string>>) {
    void navigate({
      to: '.',
      search: (prev: Record<string, unknown>) => ({ ...prev, ...patch }),
      replace: true,
    })
  }
  const open = (param: DialogParam, id: string) => setSearch({ [param]: id })
  const close = (param: DialogParam) => () => setSearch({ [param]: undefined })

  if (!orgId) {
    return (
      <div className="mx-auto w-full max-w-6xl">
        <AccessTabs />
        <PageHeader title={t('access.users.title')} />
        <EmptyState
          icon={UsersIcon}
          title={t('access.users.noOrgTitle')}
          description={t('access.users.noOrgBody')}
        />
      </div>
    )
  }

  const byId = (id: string | undefined) => (id ? rows?.find((r) => r.id === id) : undefined)
  const branchesUser = byId(search.branches)

  return (
    <div className="mx-auto flex w-full max-w-6xl flex-col gap-6">
      <div>
        <AccessTabs />
        <PageHeader
          title={t('access.users.title')}
          subtitle={t('access.users.subtitle')}
          actions={
            <>
              <UsersExport orgId={orgId} search={q} disabled={!rows?.length} />
              {access.can('staff.users.create') ? (
                <Button onClick={() => open('edit', 'new')}>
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
        onOpen={(row) => open('edit', row.id)}
        onPermissions={(row) => open('access', row.id)}
        onBranches={(row) => open('branches', row.id)}
      />
      {search.edit ? (
        <UserDialog
          edit={search.edit}
          orgId={orgId}
          rows={rows}
          failed={users.isError}
          onClose={close('edit')}
        />
      ) : null}
      {search.branches && branchesUser ? (
        <BranchAccessDialog user={branchesUser} orgId={orgId} onClose={close('branches')} />
      ) : null}
      {search.access ? <PersonAccessPanel userId={search.access} onClose={close('access')} /> : null}
    </div>
  )
}
