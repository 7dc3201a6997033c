import { PlusIcon, WarehouseIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { can, usePermissions } from '@/app/access/use-permissions'
import { PageHeader } from '@/app/components/page-header'
import { tableBinding } from '@/app/components/data-table'
import { useDialogParam, useScreenSearch } from '@/app/routes/list-filters'
import { useActiveOrgId, usePlaces } from '@/app/scope/scope-data'
import { Button } from '@/app/ui/button'
import { BranchDialog } from './components/BranchDialog'
import { BranchesExport } from './components/BranchesExport'
import { BranchFigures } from './components/BranchFigures'
import { BranchesTable } from './components/BranchesTable'
import { OrgDayStart } from './components/OrgDayStart'
import { branchesListSpec } from './route'

export function Branches() {
  const { t } = useTranslation()
  const orgId = useActiveOrgId()!
  const view = usePermissions()
  const branches = usePlaces(orgId)
  const filters = useScreenSearch(branchesListSpec)
  const dialog = useDialogParam('edit')
  const rows = branches.data
  const mayCreate = can(view, 'branches.create')
  const mayEdit = can(view, 'branches.edit')
  // Someone who may not change a branch is never offered a dialog that ends in a refusal.
  const dialogShown = dialog.value && (dialog.value.startsWith('new') ? mayCreate : mayEdit)

  return (
    <div className="mx-auto flex w-full max-w-6xl flex-col gap-6">
      <PageHeader
        title={t('branches.title')}
        subtitle={t('branches.subtitle')}
        actions={
          <>
            <BranchesExport rows={rows ?? []} />
            {mayCreate ? (
              <>
                <Button variant="outline" onClick={() => dialog.open('new-warehouse')}>
                  <WarehouseIcon aria-hidden />
                  {t('branches.newWarehouse')}
                </Button>
                <Button onClick={() => dialog.open('new')}>
                  <PlusIcon aria-hidden />
                  {t('branches.new')}
                </Button>
              </>
            ) : null}
          </>
        }
      />
      <BranchFigures rows={rows} />
      {can(view, 'org.settings.edit') ? <OrgDayStart orgId={orgId} /> : null}
      <BranchesTable
        rows={rows}
        isLoading={branches.isPending}
        error={branches.error}
        onRetry={() => void branches.refetch()}
        {...tableBinding(filters)}
        onEdit={mayEdit ? (row) => dialog.open(row.id) : undefined}
        mayDelete={can(view, 'branches.delete')}
      />
      {dialogShown ? (
        <BranchDialog edit={dialog.value!} orgId={orgId} rows={rows} onClose={dialog.close} />
      ) : null}
    </div>
  )
}
