import { AlertTriangleIcon, RotateCwIcon } from 'lucide-react'
import type { ReactNode } from 'react'
import { useTranslation } from 'react-i18next'
import { Button } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'

export type ErrorStateProps = {
  title?: ReactNode
  message?: ReactNode
  onRetry?: () => void
  className?: string
}

export function ErrorState({ title, message, onRetry, className }: ErrorStateProps) {
  const { t } = useTranslation()
  return (
    <div
      role="alert"
      data-slot="error-state"
      className={cn(
        'flex flex-col items-center justify-center gap-3 rounded-lg border border-destructive/30 bg-destructive/5 px-6 py-10 text-center',
        className,
      )}
    >
      <AlertTriangleIcon className="size-8 text-destructive" aria-hidden />
      <h2 className="text-base font-semibold">{title ?? t('common.errorTitle', "Couldn't load this")}</h2>
      {message && <p className="max-w-md text-sm text-muted-foreground">{message}</p>}
      {onRetry && (
        <Button variant="outline" size="sm" onClick={onRetry}>
          <RotateCwIcon aria-hidden />
          {t('common.retry', 'Retry')}
        </Button>
      )}
    </div>
  )
}
