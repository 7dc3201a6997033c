import { Trash2Icon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import type { WasteEntry } from '@/app/api/generated/model'
import { DataTable, type Column, type DataTableProps } from '@/app/components/data-table'
import { EmptyState } from '@/app/components/empty-state'
import { MISSING, useFormat } from '@/app/format'
import { cn } from '@/app/ui/cn'
import { receivedLate, wasteSource } from '../waste-log'

type Binding = Pick<DataTableProps<WasteEntry>, 'search' | 'onSearchChange' | 'page' | 'onPageChange'>

export type WasteTableProps = Binding & {
  rows: readonly WasteEntry[] | undefined
  showBranch: boolean
  isLoading: boolean
  error: unknown
  onRetry: () => void
}

export function WasteTable({ rows, showBranch, isLoading, error, onRetry, ...binding }: WasteTableProps) {
  const { t } = useTranslation()
  const format = useFormat()
  const unit = (u: string) => t(`inventory.units.${u}`, { defaultValue: u })
  const columns: Column<WasteEntry>[] = [
    {
      id: 'date',
      header: t('inventory.waste.columns.date'),
      cell: (row) => {
        const late = receivedLate(row)
        return (
          <span className="flex flex-col">
            <span>{format.dateTime(row.occurred_at ?? row.created_at)}</span>
            {late ? (
              <span className="text-xs text-muted-foreground">
                {t('inventory.waste.receivedAt', { when: format.dateTime(late) })}
              </span>
            ) : null}
          </span>
        )
      },
    },
  ]
  if (showBranch)
    columns.push({
      id: 'branch',
      header: t('inventory.waste.columns.branch'),
      cell: (row) => <bdi>{row.branch_name}</bdi>,
    })
  columns.push(
    {
      id: 'ingredient',
      header: t('inventory.waste.columns.ingredient'),
      cell: (row) => (
        <span className="flex flex-col">
          <bdi className="font-semibold">{row.ingredient_name}</bdi>
          {row.waste_subject_kind === 'menu_item' && row.waste_subject_name ? (
            <span className="text-xs text-muted-foreground">
              {t('inventory.waste.fromItem', {
                item: row.waste_size_label
                  ? `${row.waste_subject_name} (${row.waste_size_label})`
                  : row.waste_subject_name,
                qty: format.number(row.waste_quantity ?? 0, { maximumFractionDigits: 3 }),
              })}
            </span>
          ) : null}
        </span>
      ),
      meta: { cardTitle: true, alwaysShown: true },
    },
    {
      id: 'quantity',
      header: t('inventory.waste.columns.quantity'),
      cell: (row) => (
        <bdi className="whitespace-nowrap text-destructive">
          {format.number(Math.abs(row.quantity), { maximumFractionDigits: 3 })} {unit(row.unit)}
        </bdi>
      ),
      meta: { numeric: true },
    },
    {
      id: 'reason',
      header: t('inventory.waste.columns.reason'),
      cell: (row) =>
        row.reason ? t(`inventory.waste.reasons.${row.reason}`, { defaultValue: row.reason }) : MISSING,
    },
    {
      id: 'by',
      header: t('inventory.waste.columns.by'),
      cell: (row) => (
        <span className="flex flex-col">
          <span>{row.created_by_name ? <bdi>{row.created_by_name}</bdi> : MISSING}</span>
          {row.approved_by_name ? (
            <span className="text-xs text-muted-foreground">
              {t('inventory.waste.approvedBy', { name: row.approved_by_name })}
            </span>
          ) : null}
        </span>
      ),
    },
    {
      id: 'source',
      header: t('inventory.waste.columns.source'),
      cell: (row) => {
        const source = wasteSource(row)
        return (
          <span className="flex flex-col items-start gap-0.5">
            <span
              className={cn(
                'rounded-full px-2 py-0.5 text-xs whitespace-nowrap',
                source === 'pos' ? 'bg-secondary text-secondary-foreground' : 'border border-border',
              )}
            >
              {t(`inventory.waste.sources.${source}`)}
            </span>
            {row.device_name ? (
              <span className="text-xs text-muted-foreground">
                {t('inventory.waste.device', { name: row.device_name })}
              </span>
            ) : null}
            {source === 'refund' && row.order_display_number ? (
              <span className="text-xs text-muted-foreground">
                {t('inventory.waste.refundOf', { number: row.order_display_number })}
              </span>
            ) : null}
          </span>
        )
      },
    },
  )

  return (
    <DataTable
      {...binding}
      label={t('inventory.waste.tableLabel')}
      columns={columns}
      rows={rows}
      getRowId={(row) => row.id}
      isLoading={isLoading}
      error={error}
      onRetry={onRetry}
      searchPlaceholder={t('inventory.waste.search')}
      empty={
        binding.search?.trim() ? undefined : (
          <EmptyState icon={Trash2Icon} title={t('inventory.waste.empty')} />
        )
      }
    />
  )
}
