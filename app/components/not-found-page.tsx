import { Link } from '@tanstack/react-router'
import { CompassIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { Button } from '@/app/ui/button'

export function NotFoundPage() {
  const { t } = useTranslation()
  return (
    <div className="mx-auto flex max-w-lg flex-col items-center gap-4 px-6 py-16 text-center">
      <CompassIcon className="size-10 text-muted-foreground" aria-hidden />
      <h1 className="text-2xl font-semibold">{t('common.notFound.title', 'Page not found')}</h1>
      <p className="text-muted-foreground">
        {t(
          'common.notFound.body',
          "This page doesn't exist or has moved. Check the address, or go back to the dashboard.",
        )}
      </p>
      <Button asChild>
        <Link to="/">{t('common.notFound.back', 'Back to the dashboard')}</Link>
      </Button>
    </div>
  )
}
