import { PencilIcon, SmartphoneIcon, UserXIcon, UsersRoundIcon } from 'lucide-react'
import { useMemo, type ReactNode } from 'react'
import { useTranslation } from 'react-i18next'
import type { Employee } from '@/app/api/generated/model'
import { canEverywhere, usePermissions } from '@/app/access/use-permissions'
import { EmptyState } from '@/app/components/empty-state'
import { DataTable, type Column, type DataTableProps } from '@/app/components/data-table'
import { useConfirmedAction } from '@/app/components/use-confirmed-action'
import { MISSING, useFormat } from '@/app/format'
import { useActiveOrgId, usePlaces } from '@/app/scope/scope-data'
import { Button } from '@/app/ui/button'
import { useEmployeeMutations } from '../queries'

type Binding = Pick<DataTableProps<Employee>, 'search' | 'onSearchChange' | 'page' | 'onPageChange'>

export type EmployeesTableProps = Binding & {
  rows: readonly Employee[] | undefined
  isLoading: boolean
  error: unknown
  onRetry: () => void
  onEdit?: (row: Employee) => void
  mayEnd: boolean
  /** The filters beside the search box. */
  toolbar?: ReactNode
}

/** The salary column shows when any row has a salary the viewer sees, or the viewer may set pay everywhere. */
export function showsSalary(rows: readonly Employee[] | undefined, mayEditPay: boolean): boolean {
  return mayEditPay || (rows ?? []).some((r) => r.base_salary_piastres !== null)
}

export function EmployeesTable({
  rows,
  isLoading,
  error,
  onRetry,
  onEdit,
  mayEnd,
  toolbar,
  ...binding
}: EmployeesTableProps) {
  const { t } = useTranslation()
  const format = useFormat()
  const view = usePermissions()
  const places = usePlaces(useActiveOrgId())
  const { end, signOut } = useEmployeeMutations()
  const branchName = useMemo(() => new Map((places.data ?? []).map((b) => [b.id, b.name])), [places.data])
  const search = (binding.search ?? '').trim().toLocaleLowerCase()
  const shown = useMemo(
    () =>
      rows?.filter(
        (r) => !search || [r.name, r.phone, r.job_title].some((v) => v?.toLocaleLowerCase().includes(search)),
      ),
    [rows, search],
  )
  const handleEnd = useConfirmedAction(
    (row: Employee) => ({
      title: t('employees.endTitle', { name: format.isolateText(row.name) }),
      description: t('employees.endBody'),
      confirmLabel: t('employees.end'),
      destructive: true,
    }),
    (row) => end.mutateAsync({ id: row.id }),
  )

  const handleSignOut = useConfirmedAction(
    (row: Employee) => ({
      title: t('employees.signOutTitle', { name: format.isolateText(row.name) }),
      description: t('employees.signOutBody', { model: row.device_model }),
      confirmLabel: t('employees.signOut'),
    }),
    (row) => signOut.mutateAsync({ id: row.id }),
  )

  const columns: Column<Employee>[] = [
    {
      id: 'name',
      header: t('employees.columns.name'),
      cell: (r) => <bdi className="font-medium">{r.name}</bdi>,
      meta: { cardTitle: true, alwaysShown: true },
    },
    { id: 'kind', header: t('employees.columns.kind'), cell: (r) => t(`employees.kind.${r.kind}`) },
    {
      id: 'branches',
      header: t('employees.columns.branches'),
      cell: (r) => r.branch_ids.map((id) => branchName.get(id) ?? MISSING).join(t('employees.listJoin')),
    },
    {
      id: 'phone',
      header: t('employees.columns.phone'),
      cell: (r) => (r.phone ? <bdi dir="ltr">+{r.phone}</bdi> : MISSING),
    },
    {
      id: 'app',
      header: t('employees.columns.app'),
      cell: (r) => (r.app_access ? t('employees.yes') : t('employees.no')),
    },
    {
      id: 'department',
      header: t('employees.columns.department'),
      cell: (r) => r.department_name ?? t('employees.noDepartment'),
    },
    {
      id: 'status',
      header: t('employees.columns.status'),
      cell: (r) => t(`employees.status.${r.employment_status}`),
    },
  ]
  if (showsSalary(rows, canEverywhere(view, 'hr.payroll.edit')))
    columns.push({
      id: 'salary',
      header: t('employees.columns.salary'),
      cell: (r) =>
        !r.salary_set ? (
          <span
            className="rounded-full bg-amber-100 px-2 py-0.5 text-xs text-amber-900"
            title={t('employees.notSetHint')}
          >
            {t('employees.notSet')}
          </span>
        ) : r.base_salary_piastres === null ? (
          MISSING
        ) : (
          format.money(r.base_salary_piastres)
        ),
    })

  return (
    <DataTable
      {...binding}
      label={t('employees.tableLabel')}
      columns={columns}
      rows={shown}
      getRowId={(r) => r.id}
      isLoading={isLoading}
      error={error}
      onRetry={onRetry}
      searchPlaceholder={t('employees.search')}
      toolbar={toolbar}
      empty={
        search ? undefined : (
          <EmptyState
            icon={UsersRoundIcon}
            title={t('employees.empty')}
            description={t('employees.emptyBody')}
          />
        )
      }
      onRowClick={onEdit}
      rowActions={(row) => (
        <div className="flex justify-end gap-1">
          {onEdit ? (
            <Button
              variant="ghost"
              size="icon"
              aria-label={t('employees.editNamed', { name: row.name })}
              onClick={() => onEdit(row)}
            >
              <PencilIcon aria-hidden />
            </Button>
          ) : null}
          {onEdit && row.device_model ? (
            <Button
              variant="ghost"
              size="icon"
              aria-label={t('employees.signOutNamed', { name: row.name })}
              onClick={() => void handleSignOut(row)}
            >
              <SmartphoneIcon aria-hidden />
            </Button>
          ) : null}
          {mayEnd && row.employment_status !== 'terminated' ? (
            <Button
              variant="ghost"
              size="icon"
              aria-label={t('employees.endNamed', { name: row.name })}
              onClick={() => void handleEnd(row)}
            >
              <UserXIcon aria-hidden className="text-destructive" />
            </Button>
          ) : null}
        </div>
      )}
    />
  )
}
