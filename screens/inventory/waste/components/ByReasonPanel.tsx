import { useTranslation } from 'react-i18next'
import type { WasteByReason } from '@/app/api/generated/model'
import { MISSING, useFormat } from '@/app/format'
import { Button } from '@/app/ui/button'
import { Skeleton } from '@/app/ui/skeleton'
import { byReason } from '../waste-log'

export type ByReasonPanelProps = {
  rows: readonly WasteByReason[] | undefined
  isLoading: boolean
  error: unknown
  onRetry: () => void
}

/** What the period's waste was worth, by reason, largest first. */
export function ByReasonPanel({ rows, isLoading, error, onRetry }: ByReasonPanelProps) {
  const { t } = useTranslation()
  const format = useFormat()
  let body
  if (error)
    body = (
      <div className="flex flex-col items-start gap-2 text-sm">
        <p className="text-destructive">{t('inventory.waste.byReason.error')}</p>
        <Button size="sm" variant="outline" onClick={onRetry}>
          {t('common.retry')}
        </Button>
      </div>
    )
  else if (isLoading || !rows) body = <Skeleton className="h-24 w-full" />
  else if (rows.length === 0)
    body = <p className="text-sm text-muted-foreground">{t('inventory.waste.byReason.empty')}</p>
  else {
    const summary = byReason(rows)
    body = (
      <dl className="flex flex-col gap-2 text-sm">
        {summary.rows.map((r) => (
          <div key={r.reason} className="flex justify-between gap-4">
            <dt>{t(`inventory.waste.reasons.${r.reason}`, { defaultValue: r.reason })}</dt>
            <dd className="tabular-nums">{r.value === null ? MISSING : format.money(r.value)}</dd>
          </div>
        ))}
        <div className="flex justify-between gap-4 border-t border-border pt-2 font-semibold">
          <dt>{t('inventory.waste.byReason.total')}</dt>
          <dd className="tabular-nums">{format.money(summary.total)}</dd>
        </div>
      </dl>
    )
  }
  return (
    <section
      aria-labelledby="waste-by-reason"
      className="flex flex-col gap-3 rounded-lg border border-border p-4"
    >
      <h2 id="waste-by-reason" className="text-sm font-semibold">
        {t('inventory.waste.byReason.title')}
      </h2>
      {body}
    </section>
  )
}
