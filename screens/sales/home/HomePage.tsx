import { HammerIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { EmptyState } from '@/app/components/empty-state'
import { PageHeader } from '@/app/components/page-header'
import { timeZoneLabel } from '@/app/components/time-zone'
import { usePreferences } from '@/app/preferences/app-preferences'
import { useActiveOrgId } from '@/app/scope/scope-data'
import { useCurrentUser } from '@/app/session/current-user'
import { SetupNudge } from './SetupNudge'

/** Home: the greeting with the business time zone, the set-up card, and the figures (still being built). */
export function HomePage() {
  const { t } = useTranslation()
  const user = useCurrentUser()
  const orgId = useActiveOrgId()
  const zone = usePreferences((p) => p.activeTimezone)
  return (
    <div className="mx-auto flex w-full max-w-5xl flex-col gap-6">
      <PageHeader
        title={user?.name ? t('home.welcomeNamed', { name: user.name }) : t('home.welcome')}
        subtitle={timeZoneLabel(t, zone)}
      />
      <SetupNudge orgId={orgId} />
      <EmptyState
        icon={HammerIcon}
        title={t('common.placeholder.title')}
        description={t('common.placeholder.body')}
      />
    </div>
  )
}
