import { Link, useMatches } from '@tanstack/react-router'
import { HammerIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { EmptyState } from '@/app/components/empty-state'
import { PageHeader } from '@/app/components/page-header'
import { Button } from '@/app/ui/button'

/** The titled page of a route whose screen is still being built. */
export function PlaceholderPage() {
  const { t } = useTranslation()
  const match = useMatches({ select: (matches) => matches.at(-1) })
  const title = t(match?.staticData.titleKey ?? 'pages.home', match?.staticData.title ?? 'Tavro')
  return (
    <div className="mx-auto w-full max-w-5xl">
      <PageHeader title={title} />
      <EmptyState
        icon={HammerIcon}
        title={t('common.placeholder.title', 'This screen is being built')}
        description={t(
          'common.placeholder.body',
          'It will appear here in an upcoming version. Everything else keeps working meanwhile.',
        )}
        action={
          <Button variant="outline" asChild>
            <Link to="/">{t('common.notFound.back', 'Back to the dashboard')}</Link>
          </Button>
        }
      />
    </div>
  )
}
