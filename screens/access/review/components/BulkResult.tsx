import { AlertTriangleIcon, XIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { useFormat } from '@/app/format'
import { Button } from '@/app/ui/button'
import type { BulkOutcome } from '../flag-messages'

export type BulkResultProps = { outcome: BulkOutcome; onDismiss: () => void }

/** The flags a bulk review could not resolve, each with why; stays until dismissed or the next review. */
export function BulkResult({ outcome, onDismiss }: BulkResultProps) {
  const { t } = useTranslation()
  const format = useFormat()
  return (
    <div
      role="alert"
      className="flex items-start gap-3 rounded-lg border border-amber-300 bg-amber-50 p-3 text-sm text-amber-950 dark:border-amber-900 dark:bg-amber-950/40 dark:text-amber-200"
    >
      <AlertTriangleIcon aria-hidden className="mt-0.5 size-4 shrink-0" />
      <div className="min-w-0 flex-1">
        <p className="font-medium">
          {t('access.review.partial', { ok: outcome.ok, failed: outcome.failed })}
        </p>
        <ul className="mt-1 list-none">
          {outcome.pending.map((p) => (
            <li key={p.id}>
              {t('access.review.pendingLine', {
                id: format.isolate(p.id),
                reason: t(`access.review.pendingReasons.${p.reason}`, { defaultValue: p.reason }),
                interpolation: { escapeValue: false },
              })}
            </li>
          ))}
        </ul>
      </div>
      <Button variant="ghost" size="icon" aria-label={t('common.close', 'Close')} onClick={onDismiss}>
        <XIcon aria-hidden />
      </Button>
    </div>
  )
}
