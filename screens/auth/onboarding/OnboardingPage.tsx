import { useNavigate } from '@tanstack/react-router'
import { HammerIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { EmptyState } from '@/app/components/empty-state'
import { PageHeader } from '@/app/components/page-header'
import { skipOnboardingForThisTab } from '@/app/session/first-run'
import { Button } from '@/app/ui/button'

/**
 * The set-up wizard's page while the wizard is being built. An owner whose set-up is unfinished is sent here
 * from every screen, so it always offers the way out: skipping the set-up for this browser tab.
 */
export function OnboardingPage() {
  const { t } = useTranslation()
  const navigate = useNavigate()
  function handleSkip() {
    skipOnboardingForThisTab()
    void navigate({ to: '/' })
  }
  return (
    <div className="mx-auto w-full max-w-5xl p-6">
      <PageHeader title={t('pages.onboarding')} />
      <EmptyState
        icon={HammerIcon}
        title={t('common.placeholder.title')}
        description={t('auth.onboarding.skipBody')}
        action={<Button onClick={handleSkip}>{t('auth.onboarding.skip')}</Button>}
      />
    </div>
  )
}
