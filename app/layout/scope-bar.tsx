import { SlidersHorizontalIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { useAccess } from '@/app/access/use-permissions'
import { useCurrentUser } from '@/app/session/current-user'
import { Button } from '@/app/ui/button'
import { Popover, PopoverContent, PopoverTrigger } from '@/app/ui/popover'
import { BranchPicker } from './branch-picker'
import { OrgPicker } from './org-picker'
import { PeriodPicker } from './period-picker'

function ScopeControls() {
  const user = useCurrentUser()
  const isPlatformAdmin = user?.role === 'super_admin'
  // Owners pick the branch: the owner flag of the permission view, whatever the account's base role.
  const picksBranch = useAccess().owner
  return (
    <>
      {isPlatformAdmin && <OrgPicker />}
      {picksBranch && <BranchPicker />}
      <PeriodPicker />
    </>
  )
}

/** Branch and period (and, for platform administrators, the organisation). */
export function ScopeBar({ narrow }: { narrow: boolean }) {
  const { t } = useTranslation()
  if (narrow) {
    return (
      <Popover>
        <PopoverTrigger asChild>
          <Button variant="outline" size="sm">
            <SlidersHorizontalIcon aria-hidden />
            {t('layout.filters', 'Filters')}
          </Button>
        </PopoverTrigger>
        <PopoverContent
          align="start"
          className="flex w-auto flex-col items-stretch gap-2 p-3"
          aria-label={t('layout.filters', 'Filters')}
        >
          <ScopeControls />
        </PopoverContent>
      </Popover>
    )
  }
  return (
    <div
      className="flex min-w-0 flex-wrap items-center gap-2"
      role="group"
      aria-label={t('layout.scope', 'Scope')}
    >
      <ScopeControls />
    </div>
  )
}
