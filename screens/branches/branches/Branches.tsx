import { useNavigate } from '@tanstack/react-router'
import { Building2Icon, PlusIcon, WarehouseIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { EmptyState } from '@/app/components/empty-state'
import { PageHeader } from '@/app/components/page-header'
import { tableBinding } from '@/app/components/data-table'
import { useListFilters } from '@/app/routes/list-filters'
import { Button } from '@/app/ui/button'
import { BranchDialog } from './components/BranchDialog'
import { BranchesExport } from './components/BranchesExport'
import { BranchFigures } from './components/BranchFigures'
import { BranchesTable } from './components/BranchesTable'
import { useActiveOrgId, useBranches, type BranchRecord } from './queries'
import { branchesListSpec, branchesRoute } from './route'

export function Branches() {
  const { t } = useTranslation()
  const orgId = useActiveOrgId()
  const search = branchesRoute.useSearch()
  const navigate = useNavigate()
  const branches = useBranches(orgId)
  const filters = useListFilters(branchesListSpec)
  const rows = branches.data as BranchRecord[] | undefined

  function setEdit(edit: string | undefined) {
    void navigate({ to: '.', search: (prev: Record<string, unknown>) => ({ ...prev, edit }), replace: true })
  }

  if (!orgId) {
    return (
      <div className="mx-auto w-full max-w-6xl">
        <PageHeader title={t('branches.title')} />
        <EmptyState
          icon={Building2Icon}
          title={t('branches.noOrgTitle')}
          description={t('branches.noOrgBody')}
        />
      </div>
    )
  }

  return (
    <div className="mx-auto flex w-full max-w-6xl flex-col gap-6">
      <PageHeader
        title={t('branches.title')}
        subtitle={t('branches.subtitle')}
        actions={
          <>
            <BranchesExport rows={rows ?? []} />
            <Button variant="outline" onClick={() => setEdit('new-warehouse')}>
              <WarehouseIcon aria-hidden />
              {t('branches.newWarehouse')}
            </Button>
            <Button onClick={() => setEdit('new')}>
              <PlusIcon aria-hidden />
              {t('branches.new')}
            </Button>
          </>
        }
      />
      <BranchFigures rows={rows} />
      <BranchesTable
        rows={rows}
        isLoading={branches.isPending}
        error={branches.error}
        onRetry={() => void branches.refetch()}
        {...tableBinding(filters)}
        onEdit={(row) => setEdit(row.id)}
      />
      {search.edit ? (
        <BranchDialog edit={search.edit} orgId={orgId} rows={rows} onClose={() => setEdit(undefined)} />
      ) : null}
    </div>
  )
}
