import { MapPinIcon, PencilIcon, StoreIcon, Trash2Icon, WarehouseIcon } from 'lucide-react'
import { useMemo } from 'react'
import { useTranslation } from 'react-i18next'
import { EmptyState } from '@/app/components/empty-state'
import { DataTable, type Column, type DataTableProps } from '@/app/components/data-table'
import { MISSING } from '@/app/format'
import { useLocalName } from '@/app/i18n/bilingual-name'
import { Button } from '@/app/ui/button'
import { printerAddress, type BranchRecord } from '../branch-form'
import { useDeleteBranch } from './use-delete-branch'

/** The address-bound parts of the table: search text and page (from `tableBinding`). */
type Binding = Pick<DataTableProps<BranchRecord>, 'search' | 'onSearchChange' | 'page' | 'onPageChange'>

export type BranchesTableProps = Binding & {
  rows: readonly BranchRecord[] | undefined
  isLoading: boolean
  error: unknown
  onRetry: () => void
  /** Opens a row's dialog; absent for people who may not change branches. */
  onEdit?: (row: BranchRecord) => void
  mayDelete: boolean
}

/** Whether a row matches the search text (the name in either language, address, phone or printer IP). */
export function branchMatches(row: BranchRecord, search: string): boolean {
  const needle = search.trim().toLocaleLowerCase()
  if (!needle) return true
  const names = [row.name, ...Object.values(row.name_translations ?? {})]
  return [...names, row.address, row.phone, row.printer_ip].some((v) =>
    v?.toLocaleLowerCase().includes(needle),
  )
}

export function BranchesTable({
  rows,
  isLoading,
  error,
  onRetry,
  onEdit,
  mayDelete,
  ...binding
}: BranchesTableProps) {
  const { t } = useTranslation()
  const handleDelete = useDeleteBranch()
  const nameOf = useLocalName()
  const search = binding.search ?? ''
  const shown = useMemo(() => rows?.filter((r) => branchMatches(r, search)), [rows, search])

  const columns: Column<BranchRecord>[] = [
    {
      id: 'name',
      header: t('branches.columns.name'),
      cell: (row) => <NameCell row={row} name={nameOf(row)} />,
      meta: { cardTitle: true, alwaysShown: true },
    },
    {
      id: 'phone',
      header: t('branches.columns.phone'),
      cell: (row) => (
        <bdi dir="ltr" className="whitespace-nowrap">
          {row.phone ?? MISSING}
        </bdi>
      ),
    },
    { id: 'printer', header: t('branches.columns.printer'), cell: (row) => <PrinterCell row={row} /> },
    {
      id: 'status',
      header: t('branches.columns.status'),
      cell: (row) => (
        <span className={row.is_active ? 'text-emerald-700 dark:text-emerald-400' : 'text-muted-foreground'}>
          {row.is_active ? t('branches.active') : t('branches.inactive')}
        </span>
      ),
    },
  ]

  return (
    <DataTable
      {...binding}
      label={t('branches.tableLabel')}
      columns={columns}
      rows={shown}
      getRowId={(row) => row.id}
      isLoading={isLoading}
      error={error}
      onRetry={onRetry}
      searchPlaceholder={t('branches.search')}
      // A search that matches nothing says so; only an empty list invites adding the first place.
      empty={search.trim() ? undefined : <EmptyState icon={StoreIcon} title={t('branches.empty')} />}
      onRowClick={onEdit}
      rowActions={
        onEdit || mayDelete
          ? (row) => (
              <div className="flex justify-end gap-1">
                {onEdit ? (
                  <Button
                    variant="ghost"
                    size="icon"
                    aria-label={t('branches.editNamed', { name: nameOf(row) })}
                    onClick={() => onEdit(row)}
                  >
                    <PencilIcon aria-hidden />
                  </Button>
                ) : null}
                {mayDelete ? (
                  <Button
                    variant="ghost"
                    size="icon"
                    aria-label={t('branches.deleteNamed', { name: nameOf(row) })}
                    onClick={() => void handleDelete(row)}
                  >
                    <Trash2Icon aria-hidden className="text-destructive" />
                  </Button>
                ) : null}
              </div>
            )
          : undefined
      }
    />
  )
}

function NameCell({ row, name }: { row: BranchRecord; name: string }) {
  const { t } = useTranslation()
  const Icon = row.kind === 'warehouse' ? WarehouseIcon : StoreIcon
  return (
    <div className="flex items-start gap-3">
      <Icon aria-hidden className="mt-0.5 size-4 shrink-0 text-muted-foreground" />
      <div className="min-w-0">
        <div className="flex items-center gap-2">
          <bdi className="font-medium">{name}</bdi>
          {row.kind === 'warehouse' ? (
            <span className="rounded-full bg-secondary px-2 py-0.5 text-xs text-secondary-foreground">
              {t('branches.warehouseBadge')}
            </span>
          ) : null}
        </div>
        {row.address ? (
          <div className="mt-0.5 flex items-center gap-1 text-xs text-muted-foreground">
            <MapPinIcon aria-hidden className="size-3 shrink-0" />
            <bdi className="truncate">{row.address}</bdi>
          </div>
        ) : null}
      </div>
    </div>
  )
}

function PrinterCell({ row }: { row: BranchRecord }) {
  const { t } = useTranslation()
  if (!row.printer_brand) return <span className="text-muted-foreground">{t('branches.noPrinter')}</span>
  const address = printerAddress(row)
  return (
    <div>
      <bdi className="block capitalize">{row.printer_brand}</bdi>
      {address ? (
        <bdi dir="ltr" className="font-mono text-xs text-muted-foreground">
          {address}
        </bdi>
      ) : null}
    </div>
  )
}
