import { MapPinIcon, PencilIcon, StoreIcon, Trash2Icon, WarehouseIcon } from 'lucide-react'
import { useMemo, type ReactNode } from 'react'
import { useTranslation } from 'react-i18next'
import { getErrorMessage } from '@/app/api/errors'
import { EmptyState } from '@/app/components/empty-state'
import { ErrorState } from '@/app/components/error-state'
import { MISSING } from '@/app/format'
import { useLocalName } from '@/app/i18n/bilingual-name'
import { Button } from '@/app/ui/button'
import { Skeleton } from '@/app/ui/skeleton'
import { BranchSearch } from './BranchSearch'
import { printerAddress, type BranchRecord } from '../branch-form'
import { useDeleteBranch } from './use-delete-branch'

export type BranchesTableProps = {
  rows: readonly BranchRecord[] | undefined
  isLoading: boolean
  error: unknown
  onRetry: () => void
  search: string
  onSearchChange: (value: string) => void
  onEdit: (row: BranchRecord) => void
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

export function BranchesTable(props: BranchesTableProps) {
  const { rows, search, onEdit } = props
  const { t } = useTranslation()
  const handleDelete = useDeleteBranch()
  const nameOf = useLocalName()
  const shown = useMemo(() => rows?.filter((r) => branchMatches(r, search)), [rows, search])

  let body: ReactNode
  if (props.error) {
    body = <ErrorState message={getErrorMessage(props.error)} onRetry={props.onRetry} />
  } else if (props.isLoading || !shown) {
    body = (
      <div className="flex flex-col gap-2 p-4">
        {[0, 1, 2].map((i) => (
          <Skeleton key={i} className="h-10 w-full" />
        ))}
      </div>
    )
  } else if (shown.length === 0) {
    body = <EmptyState icon={StoreIcon} title={t('branches.empty')} className="m-4" />
  } else {
    body = (
      <table aria-label={t('branches.tableLabel')} className="w-full text-sm">
        <thead className="border-b border-border text-start text-xs text-muted-foreground">
          <tr>
            <th className="px-4 py-2 text-start font-medium">{t('branches.columns.name')}</th>
            <th className="px-4 py-2 text-start font-medium">{t('branches.columns.phone')}</th>
            <th className="px-4 py-2 text-start font-medium">{t('branches.columns.printer')}</th>
            <th className="px-4 py-2 text-start font-medium">{t('branches.columns.status')}</th>
            <th className="px-4 py-2">
              <span className="sr-only">{t('branches.edit')}</span>
            </th>
          </tr>
        </thead>
        <tbody>
          {shown.map((row) => (
            <tr
              key={row.id}
              className="cursor-pointer border-b border-border last:border-0 hover:bg-accent/50"
              onClick={() => onEdit(row)}
            >
              <td className="px-4 py-3">
                <NameCell row={row} />
              </td>
              <td className="px-4 py-3">
                <bdi dir="ltr">{row.phone ?? MISSING}</bdi>
              </td>
              <td className="px-4 py-3">
                <PrinterCell row={row} />
              </td>
              <td className="px-4 py-3">
                <span
                  className={
                    row.is_active ? 'text-emerald-700 dark:text-emerald-400' : 'text-muted-foreground'
                  }
                >
                  {row.is_active ? t('branches.active') : t('branches.inactive')}
                </span>
              </td>
              <td className="px-2 py-3" onClick={(e) => e.stopPropagation()}>
                <div className="flex justify-end gap-1">
                  <Button
                    variant="ghost"
                    size="icon"
                    aria-label={t('branches.editNamed', { name: nameOf(row) })}
                    onClick={() => onEdit(row)}
                  >
                    <PencilIcon aria-hidden />
                  </Button>
                  <Button
                    variant="ghost"
                    size="icon"
                    aria-label={t('branches.deleteNamed', { name: nameOf(row) })}
                    onClick={() => void handleDelete(row)}
                  >
                    <Trash2Icon aria-hidden className="text-destructive" />
                  </Button>
                </div>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    )
  }

  return (
    <section className="rounded-lg border border-border bg-card">
      <div className="border-b border-border p-3">
        <BranchSearch value={search} onChange={props.onSearchChange} />
      </div>
      {body}
    </section>
  )
}

function NameCell({ row }: { row: BranchRecord }) {
  const { t } = useTranslation()
  const nameOf = useLocalName()
  const Icon = row.kind === 'warehouse' ? WarehouseIcon : StoreIcon
  return (
    <div className="flex items-start gap-3">
      <Icon aria-hidden className="mt-0.5 size-4 shrink-0 text-muted-foreground" />
      <div className="min-w-0">
        <div className="flex items-center gap-2">
          <bdi className="font-medium">{nameOf(row)}</bdi>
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
