import { AlertOctagonIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { Button } from '@/app/ui/button'

/** What a screen shows when it throws while rendering. */
export function ScreenError({ onRetry, detail }: { onRetry: () => void; detail?: string }) {
  const { t } = useTranslation()
  return (
    <div role="alert" className="mx-auto flex max-w-lg flex-col items-center gap-4 px-6 py-16 text-center">
      <AlertOctagonIcon className="size-10 text-destructive" aria-hidden />
      <h1 className="text-xl font-semibold">{t('common.screenError.title', 'Something went wrong')}</h1>
      <p className="text-muted-foreground">
        {t(
          'common.screenError.body',
          'This screen hit an unexpected error. It has been reported — try again, and if it keeps happening reload the page.',
        )}
      </p>
      {detail && <pre className="max-w-full overflow-auto text-xs text-muted-foreground">{detail}</pre>}
      <Button onClick={onRetry}>{t('common.screenError.retry', 'Try again')}</Button>
    </div>
  )
}
