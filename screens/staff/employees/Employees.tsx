import { PlusIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { useQuery } from '@tanstack/react-query'
import { can, usePermissions } from '@/app/access/use-permissions'
import { PageHeader } from '@/app/components/page-header'
import { tableBinding } from '@/app/components/data-table'
import { useDialogParam, useScreenSearch } from '@/app/routes/list-filters'
import { Button } from '@/app/ui/button'
import { RulesBanner } from '../components/RulesBanner'
import { employeesFilters } from '../routes'
import { DepartmentsPanel } from './components/DepartmentsPanel'
import { EmployeeDialog } from './components/EmployeeDialog'
import { EmployeeFilters } from './components/EmployeeFilters'
import { EmployeesTable } from './components/EmployeesTable'
import { employeesQueryOptions } from './queries'

export function Employees() {
  const { t } = useTranslation()
  const view = usePermissions()
  const people = useQuery(employeesQueryOptions())
  const filters = useScreenSearch(employeesFilters)
  const dialog = useDialogParam('edit')
  const mayCreate = can(view, 'hr.staff.create')
  const mayEdit = can(view, 'hr.staff.edit')
  const adding = dialog.value === 'new' || dialog.value?.startsWith('user:')
  // A dialog that could only end in a refusal is never offered.
  const dialogShown = dialog.value && (adding ? mayCreate : mayEdit)
  const { status, dept } = filters.values
  const rows = people.data?.filter(
    (p) => (!status || p.employment_status === status) && (!dept || p.department_id === dept),
  )

  return (
    <div className="mx-auto flex w-full max-w-6xl flex-col gap-6">
      <PageHeader
        title={t('employees.title')}
        subtitle={t('employees.subtitle')}
        actions={
          mayCreate ? (
            <Button onClick={() => dialog.open('new')}>
              <PlusIcon aria-hidden />
              {t('employees.add')}
            </Button>
          ) : null
        }
      />
      <RulesBanner />
      <EmployeesTable
        rows={rows}
        isLoading={people.isPending}
        error={people.error}
        onRetry={() => void people.refetch()}
        {...tableBinding(filters)}
        onEdit={mayEdit ? (row) => dialog.open(row.id) : undefined}
        mayEnd={can(view, 'hr.staff.delete')}
        toolbar={
          <EmployeeFilters
            status={status}
            dept={dept}
            onChange={(patch) =>
              filters.set({
                ...(patch.status !== undefined ? { status: patch.status || undefined } : {}),
                ...(patch.dept !== undefined ? { dept: patch.dept || undefined } : {}),
                page: undefined,
              })
            }
          />
        }
      />
      <DepartmentsPanel />
      {dialogShown ? <EmployeeDialog edit={dialog.value!} rows={people.data} onClose={dialog.close} /> : null}
    </div>
  )
}
