import { Link } from '@tanstack/react-router'
import { SparklesIcon, XIcon } from 'lucide-react'
import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import { useGetOrgOnboarding } from '@/app/api/generated/orgs/orgs'
import { useAccess } from '@/app/access/use-permissions'
import { sessionStore } from '@/app/storage/guarded-storage'
import { Button } from '@/app/ui/button'

export const NUDGE_DISMISSED_KEY = 'tavro.home.setupNudge'

/** How far set-up has come, for the Home card: shown only while some step is open. */
export function nudgeCount(steps: { done: boolean }[] | undefined): { done: number; total: number } | null {
  if (!steps || steps.length === 0) return null
  const done = steps.filter((s) => s.done).length
  return done < steps.length ? { done, total: steps.length } : null
}

/** The Home card that sends an owner back to the set-up wizard until every step is done; dismissed per tab. */
export function SetupNudge({ orgId }: { orgId: string | null }) {
  const { t } = useTranslation()
  const access = useAccess()
  const [dismissed, setDismissed] = useState(() => sessionStore.getItem(NUDGE_DISMISSED_KEY) === '1')
  const allowed = access.ready && access.can('org.settings.edit')
  const record = useGetOrgOnboarding(orgId ?? '', {
    query: { enabled: allowed && !dismissed && orgId !== null },
  })
  const count = nudgeCount(record.data?.steps)
  if (!allowed || dismissed || !count) return null
  function dismiss() {
    sessionStore.setItem(NUDGE_DISMISSED_KEY, '1')
    setDismissed(true)
  }
  return (
    <section
      aria-label={t('home.nudge.title', count)}
      className="flex items-start gap-4 rounded-lg border border-primary/30 bg-primary/5 p-4"
    >
      <SparklesIcon aria-hidden className="mt-0.5 size-5 shrink-0 text-primary" />
      <div className="flex-1">
        <p className="font-medium">{t('home.nudge.title', count)}</p>
        <p className="mt-1 text-sm text-muted-foreground">{t('home.nudge.body')}</p>
        <Button asChild size="sm" className="mt-3">
          <Link to="/onboarding">{t('home.nudge.action')}</Link>
        </Button>
      </div>
      <Button variant="ghost" size="icon" aria-label={t('home.nudge.dismiss')} onClick={dismiss}>
        <XIcon aria-hidden />
      </Button>
    </section>
  )
}
