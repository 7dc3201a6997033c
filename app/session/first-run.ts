import { useNavigate } from '@tanstack/react-router'
import { useEffect } from 'react'
import { useGetOrgOnboarding } from '@/app/api/generated/orgs/orgs'
import { sessionStore } from '@/app/storage/guarded-storage'
import { useCurrentUser } from './current-user'

// An owner whose business has not finished the first-run set-up is sent to the wizard, unless they
// chose to skip it in this browser tab.

export const ONBOARDING_SKIP_KEY = 'tavro.onboarding.skip'

export function skipOnboardingForThisTab() {
  sessionStore.setItem(ONBOARDING_SKIP_KEY, '1')
}

export function useFirstRunRedirect() {
  const user = useCurrentUser()
  const navigate = useNavigate()
  const applies =
    user?.role === 'org_admin' && !!user.org_id && sessionStore.getItem(ONBOARDING_SKIP_KEY) !== '1'
  const { data } = useGetOrgOnboarding(applies ? (user?.org_id ?? '') : '')
  const unfinished = applies && data?.completed === false
  useEffect(() => {
    if (unfinished) void navigate({ to: '/onboarding' })
  }, [unfinished, navigate])
}
