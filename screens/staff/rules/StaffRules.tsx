import { useQuery } from '@tanstack/react-query'
import { useTranslation } from 'react-i18next'
import { can, canEverywhere, usePermissions } from '@/app/access/use-permissions'
import { PageHeader } from '@/app/components/page-header'
import { ErrorState } from '@/app/components/error-state'
import { useScreenSearch } from '@/app/routes/list-filters'
import { Skeleton } from '@/app/ui/skeleton'
import { RulesBanner } from '../components/RulesBanner'
import { staffRulesFilters } from '../routes'
import { RulesFor } from './components/RulesFor'
import { RulesForm } from './components/RulesForm'
import { branchRulesQueryOptions, rulesForQueryOptions } from './queries'

export function StaffRules() {
  const { t } = useTranslation()
  const view = usePermissions()
  const search = useScreenSearch(staffRulesFilters)
  const branchId = search.values.for
  const rules = useQuery(rulesForQueryOptions(branchId))
  const branches = useQuery(branchRulesQueryOptions())
  // The business's rules need the right at every branch; a branch's, at that branch (the service checks there).
  const mayEdit = branchId ? can(view, 'hr.rules.edit') : canEverywhere(view, 'hr.rules.edit')
  const mayGender = canEverywhere(view, 'hr.roster.settings')

  return (
    <div className="mx-auto flex w-full max-w-4xl flex-col gap-6">
      <PageHeader title={t('staff.rules.title')} subtitle={t('staff.rules.subtitle')} />
      <RulesBanner onRulesPage />
      <RulesFor
        branches={branches.data ?? []}
        value={branchId}
        onChange={(next) => search.set({ for: next })}
      />
      {!mayEdit && rules.data ? (
        <p className="rounded-md border border-border bg-muted/40 p-3 text-sm">{t('staff.rules.readOnly')}</p>
      ) : null}
      {rules.isPending ? (
        <Skeleton className="h-96 w-full" />
      ) : rules.error ? (
        <ErrorState title={t('staff.rules.loadFailed')} onRetry={() => void rules.refetch()} />
      ) : (
        <RulesForm
          key={`${branchId}:${rules.data.version}`}
          loaded={rules.data}
          branchName={branches.data?.find((b) => b.branch_id === branchId)?.branch_name}
          mayEdit={mayEdit}
          mayGender={mayGender}
        />
      )}
    </div>
  )
}
