import { useQuery } from '@tanstack/react-query'
import { Link } from '@tanstack/react-router'
import { AlertTriangleIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { getGetAttendanceRulesQueryOptions } from '@/app/api/generated/staff/staff'
import { buttonVariants } from '@/app/ui/button'

/** Heads every staff screen while the business's rules were never saved: until then no one can clock in. */
export function RulesBanner({ onRulesPage = false }: { onRulesPage?: boolean }) {
  const { t } = useTranslation()
  const rules = useQuery(getGetAttendanceRulesQueryOptions())
  if (!rules.data || rules.data.rules_saved_at) return null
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
        <Link to="/staff/rules" className={buttonVariants({ size: 'sm', variant: 'outline' })}>
          {t('staff.rules.setRules')}
        </Link>
      )}
    </div>
  )
}
