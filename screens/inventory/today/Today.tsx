import { useQuery } from '@tanstack/react-query'
import { Link } from '@tanstack/react-router'
import { CheckCircle2Icon } from 'lucide-react'
import { useMemo, useState, type ReactNode } from 'react'
import { useTranslation } from 'react-i18next'
import {
  getInventoryValuationOfOrgQueryOptions,
  getInventoryValuationQueryOptions,
  getListBranchStockQueryOptions,
  getListStocktakesQueryOptions,
  getListWasteQueryOptions,
  getLowStockOfOrgQueryOptions,
  getLowStockQueryOptions,
} from '@/app/api/generated/inventory/inventory'
import type { LowStockRow } from '@/app/api/generated/model'
import { DataTable, type Column } from '@/app/components/data-table'
import { EmptyState } from '@/app/components/empty-state'
import { PageHeader } from '@/app/components/page-header'
import { MISSING, useFormat } from '@/app/format'
import { useActiveOrgId } from '@/app/scope/scope-data'
import { useScope } from '@/app/scope/use-scope'
import { useBusinessDay } from '@/app/time/use-business-day'
import { cn } from '@/app/ui/cn'
import { Skeleton } from '@/app/ui/skeleton'
import { RecordWasteDialog } from '../waste/components/RecordWasteDialog'
import { countsDue, isCritical } from './today'

function Card({ label, value, hint }: { label: ReactNode; value: ReactNode; hint?: ReactNode }) {
  return (
    <div className="rounded-lg border border-border bg-card p-4">
      <dt className="text-sm text-muted-foreground">{label}</dt>
      <dd className="mt-1 text-2xl font-semibold tabular-nums">{value}</dd>
      {hint ? <dd className="text-xs text-muted-foreground">{hint}</dd> : null}
    </div>
  )
}

export function Today() {
  const { t } = useTranslation()
  const format = useFormat()
  const orgId = useActiveOrgId()!
  const { branchId } = useScope()
  const day = useBusinessDay(branchId)
  const [now] = useState(() => Date.now())
  const today = useMemo(() => day.at(now), [day, now])
  const [page, setPage] = useState(0)
  const [logging, setLogging] = useState(false)
  const one = branchId !== null
  const valuation = useQuery(
    one ? getInventoryValuationQueryOptions(branchId) : getInventoryValuationOfOrgQueryOptions(orgId),
  )
  const low = useQuery(one ? getLowStockQueryOptions(branchId) : getLowStockOfOrgQueryOptions(orgId))
  const stock = useQuery({ ...getListBranchStockQueryOptions(branchId ?? ''), enabled: one })
  const counts = useQuery({ ...getListStocktakesQueryOptions(branchId ?? ''), enabled: one })
  const waste = useQuery({
    ...getListWasteQueryOptions(branchId ?? '', { from: new Date(today.start).toISOString(), limit: 8 }),
    enabled: one,
  })
  const unit = (u: string) => t(`inventory.units.${u}`, { defaultValue: u })
  const qty = (n: number) => format.number(n, { maximumFractionDigits: 3 })
  const firstRun = one && counts.data !== undefined && !counts.data.some((c) => c.status === 'finalized')

  const columns: Column<LowStockRow>[] = [
    {
      id: 'name',
      header: t('inventory.today.columns.name'),
      cell: (row) => (
        <span className="flex items-center gap-2">
          <bdi className="font-medium">{row.ingredient_name}</bdi>
          <span
            className={cn(
              'rounded-full px-2 py-0.5 text-xs',
              isCritical(row)
                ? 'bg-destructive/10 text-destructive'
                : 'bg-amber-100 text-amber-900 dark:bg-amber-950 dark:text-amber-200',
            )}
          >
            {t(isCritical(row) ? 'inventory.today.critical' : 'inventory.today.low')}
          </span>
        </span>
      ),
      meta: { cardTitle: true, alwaysShown: true },
    },
    {
      id: 'branch',
      header: t('inventory.today.columns.branch'),
      cell: (row) => <bdi>{row.branch_name}</bdi>,
    },
    {
      id: 'onHand',
      header: t('inventory.today.columns.onHand'),
      cell: (row) => (
        <bdi className={cn('whitespace-nowrap', row.on_hand < 0 && 'font-bold text-destructive')}>
          {qty(row.on_hand)} {unit(row.unit)}
        </bdi>
      ),
      meta: { numeric: true },
    },
    {
      id: 'par',
      header: t('inventory.today.columns.reorderPoint'),
      cell: (row) => (
        <bdi className="whitespace-nowrap">
          {qty(row.par_min)} {unit(row.unit)}
        </bdi>
      ),
      meta: { numeric: true },
    },
    {
      id: 'order',
      header: t('inventory.today.columns.order'),
      cell: (row) => (
        <bdi className="whitespace-nowrap">
          {qty(row.suggested_qty)} {unit(row.unit)}
        </bdi>
      ),
      meta: { numeric: true },
    },
    {
      id: 'supplier',
      header: t('inventory.today.columns.supplier'),
      cell: (row) => (row.supplier_name ? <bdi>{row.supplier_name}</bdi> : MISSING),
    },
  ]

  return (
    <div className="mx-auto flex w-full max-w-6xl flex-col gap-6">
      <PageHeader title={t('inventory.today.title')} subtitle={t('inventory.today.subtitle')} />
      <dl className="grid grid-cols-2 gap-3 md:grid-cols-3">
        <Card
          label={t('inventory.today.stockValue')}
          value={
            valuation.data ? format.money(valuation.data.total_value) : <Skeleton className="h-8 w-24" />
          }
          hint={
            valuation.data
              ? t('inventory.today.unknownCost', { count: valuation.data.unknown_cost_count })
              : undefined
          }
        />
        <Card
          label={t('inventory.today.lowStock')}
          value={low.data ? format.number(low.data.length) : <Skeleton className="h-8 w-12" />}
          hint={
            low.data
              ? t('inventory.today.criticalCount', { count: low.data.filter(isCritical).length })
              : undefined
          }
        />
        <Card
          label={t('inventory.today.countsDue')}
          value={
            !one ? (
              MISSING
            ) : stock.data ? (
              format.number(countsDue(stock.data, now))
            ) : (
              <Skeleton className="h-8 w-12" />
            )
          }
          hint={t('inventory.today.countsDueHint')}
        />
      </dl>
      {firstRun ? (
        <section className="flex flex-col items-start gap-2 rounded-lg border border-border bg-accent/40 p-4">
          <h2 className="font-semibold">{t('inventory.today.firstRunTitle')}</h2>
          <p className="text-sm text-muted-foreground">{t('inventory.today.firstRunBody')}</p>
          <Link to="/inventory/counts" className="text-sm font-medium underline">
            {t('inventory.today.firstRunLink')}
          </Link>
        </section>
      ) : null}
      <section className="flex flex-col gap-3" aria-labelledby="today-low">
        <div className="flex items-center justify-between">
          <h2 id="today-low" className="font-semibold">
            {t('inventory.today.lowTitle')}
          </h2>
          <Link to="/inventory/ingredients" className="text-sm underline">
            {t('inventory.today.viewAll')}
          </Link>
        </div>
        <DataTable
          label={t('inventory.today.lowTitle')}
          columns={columns}
          rows={low.data}
          getRowId={(row) => `${row.branch_id}:${row.org_ingredient_id}`}
          isLoading={low.isPending}
          error={low.error}
          onRetry={() => void low.refetch()}
          pageSize={12}
          page={page}
          onPageChange={setPage}
          empty={
            <EmptyState
              icon={CheckCircle2Icon}
              title={t(firstRun ? 'inventory.today.lowEmptyFirstRun' : 'inventory.today.lowEmpty')}
            />
          }
        />
      </section>
      <section
        className="flex flex-col gap-3 rounded-lg border border-border p-4"
        aria-labelledby="today-waste"
      >
        <div className="flex items-center justify-between">
          <h2 id="today-waste" className="font-semibold">
            {t('inventory.today.wasteTitle')}
          </h2>
          {one ? (
            <button type="button" className="text-sm underline" onClick={() => setLogging(true)}>
              {t('inventory.today.logWaste')}
            </button>
          ) : null}
        </div>
        {!one ? (
          <p className="text-sm text-muted-foreground">{t('inventory.today.chooseBranch')}</p>
        ) : waste.error ? (
          <p className="text-sm text-destructive">{t('inventory.today.wasteError')}</p>
        ) : !waste.data ? (
          <Skeleton className="h-16 w-full" />
        ) : waste.data.data.length === 0 ? (
          <p className="text-sm text-muted-foreground">{t('inventory.today.wasteEmpty')}</p>
        ) : (
          <ul className="flex flex-col gap-1 text-sm">
            {waste.data.data.map((e) => (
              <li key={e.id} className="flex justify-between gap-4">
                <span>
                  <bdi className="font-medium">{e.ingredient_name}</bdi>{' '}
                  <span className="text-muted-foreground">
                    {e.reason
                      ? t(`inventory.waste.reasons.${e.reason}`, { defaultValue: e.reason })
                      : MISSING}
                  </span>
                </span>
                <bdi className="whitespace-nowrap text-destructive">
                  −{qty(Math.abs(e.quantity))} {unit(e.unit)}
                </bdi>
              </li>
            ))}
          </ul>
        )}
      </section>
      {logging && branchId ? (
        <RecordWasteDialog branchId={branchId} onClose={() => setLogging(false)} />
      ) : null}
    </div>
  )
}
