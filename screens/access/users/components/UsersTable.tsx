import { UsersIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { useAccess } from '@/app/access/use-permissions'
import { DataTable, type Column } from '@/app/components/data-table'
import { EmptyState } from '@/app/components/empty-state'
import { phoneDisplay } from '@/app/core'
import { initials, MISSING } from '@/app/format'
import { cn } from '@/app/ui/cn'
import type { UserRecord } from '../user-form'
import { USERS_PAGE_SIZE } from '../queries'
import { UserRowActions } from './UserRowActions'

export type UsersTableProps = {
  rows: readonly UserRecord[] | undefined
  isLoading: boolean
  error: unknown
  onRetry: () => void
  search?: string
  onSearchChange?: (value: string) => void
  /** Zero-based. */
  page?: number
  pageCount: number | undefined
  onPageChange?: (page: number) => void
  onOpen: (row: UserRecord) => void
  onPermissions: (row: UserRecord) => void
  onBranches: (row: UserRecord) => void
}

export function UsersTable(props: UsersTableProps) {
  const { rows, search = '', onOpen } = props
  const { t } = useTranslation()
  const access = useAccess()
  const columns: Column<UserRecord>[] = [
    {
      id: 'name',
      header: t('access.users.columns.name'),
      cell: (row) => <NameCell row={row} />,
      meta: { cardTitle: true, alwaysShown: true },
    },
    {
      id: 'phone',
      header: t('access.users.columns.phone'),
      cell: (row) =>
        row.phone ? (
          <bdi dir="ltr" className="whitespace-nowrap">
            {phoneDisplay(row.phone)}
          </bdi>
        ) : (
          MISSING
        ),
    },
    { id: 'role', header: t('access.users.columns.role'), cell: (row) => t(`roles.${row.role}`) },
    {
      id: 'status',
      header: t('access.users.columns.status'),
      cell: (row) => (
        <span
          className={cn(
            'rounded-full px-2 py-0.5 text-xs',
            row.is_active
              ? 'bg-emerald-500/10 text-emerald-700 dark:text-emerald-400'
              : 'bg-muted text-muted-foreground',
          )}
        >
          {row.is_active ? t('access.users.active') : t('access.users.inactive')}
        </span>
      ),
    },
  ]
  // Opening the account is editing it, so only those who may edit get clickable rows.
  const canEdit = access.can('staff.users.edit')

  return (
    <DataTable
      columns={columns}
      rows={rows}
      getRowId={(row) => row.id}
      label={t('access.users.tableLabel')}
      isLoading={props.isLoading}
      error={props.error}
      onRetry={props.onRetry}
      pageSize={USERS_PAGE_SIZE}
      page={props.page}
      pageCount={props.pageCount ?? 1}
      onPageChange={props.onPageChange}
      search={search}
      onSearchChange={props.onSearchChange}
      searchPlaceholder={t('access.users.searchLabel')}
      empty={
        // A search that matches nobody is not an empty list.
        search.trim() ? undefined : <EmptyState icon={UsersIcon} title={t('access.users.empty')} />
      }
      onRowClick={canEdit ? onOpen : undefined}
      rowActions={(row) => (
        <UserRowActions
          row={row}
          onEdit={onOpen}
          onPermissions={props.onPermissions}
          onBranches={props.onBranches}
        />
      )}
    />
  )
}

function NameCell({ row }: { row: UserRecord }) {
  return (
    <div className="flex items-center gap-3">
      <span
        aria-hidden
        className="flex size-8 shrink-0 items-center justify-center rounded-full bg-primary/10 text-xs font-semibold text-primary"
      >
        <bdi>{initials(row.name)}</bdi>
      </span>
      <div className="min-w-0">
        <div dir="auto" className="truncate text-start font-medium">
          {row.name}
        </div>
        {row.email ? (
          <div dir="ltr" className="truncate text-xs text-muted-foreground rtl:text-end">
            {row.email}
          </div>
        ) : null}
      </div>
    </div>
  )
}
