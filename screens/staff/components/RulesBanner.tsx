import { useQuery } from '@tanstack/react-query'
import { Link } from '@tanstack/react-router'
import { AlertTriangleIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { getGetAttendanceRulesQueryOptions } from '@/app/api/generated/staff/staff'
import { can, usePermissions } from '@/app/access/use-permissions'
import { STEPS, useSetupChecklist } from '@/app/staff/setup-checklist'
import { buttonVariants } from '@/app/ui/button'

/** Heads every staff screen while the business's rules were never saved: until then no one can clock in. */
export function RulesBanner({ onRulesPage = false }: { onRulesPage?: boolean }) {
  const { t } = useTranslation()
  const view = usePermissions()
  const rules = useQuery(getGetAttendanceRulesQueryOptions())
  const unsaved = !!rules.data && !rules.data.rules_saved_at
  const { done } = useSetupChecklist(unsaved && can(view, 'hr.rules.edit'))
  if (!unsaved) return null
  // Fewer than three of the four set-up steps done: the set-up page, else straight to the rules.
  const toSetup = done !== null && STEPS.filter((s) => done[s]).length < 3
  return (
    <div
      role="status"
      className="flex flex-wrap items-start gap-3 rounded-md border border-amber-500/40 bg-amber-500/10 p-3"
    >
      <AlertTriangleIcon aria-hidden className="mt-0.5 size-5 text-amber-600" />
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        <p className="text-sm font-semibold">{t('staff.rules.bannerTitle')}</p>
        <p className="text-sm text-muted-foreground">{t('staff.rules.bannerBody')}</p>
      </div>
      {onRulesPage ? null : (
        <Link
          to={toSetup ? '/staff/setup' : '/staff/rules'}
          className={buttonVariants({ size: 'sm', variant: 'outline' })}
        >
          {t(toSetup ? 'staff.rules.finishSetup' : 'staff.rules.setRules')}
        </Link>
      )}
    </div>
  )
}
