import { useMemo } from 'react'
import { useTranslation } from 'react-i18next'
import { CatalogueGrid } from '@/app/access/grid/CatalogueGrid'
import { useRowSends } from '@/app/access/grid/use-row-sends'
import { ChoiceGroup } from '@/app/access/grid/ChoiceGroup'
import { capabilityText } from '@/app/access/grid/catalogue-grid'
import { ErrorState } from '@/app/components/error-state'
import { Skeleton } from '@/app/ui/skeleton'
import { usePolicy, usePolicyMutation } from '../queries'
import { approvalCapabilities, askManagerOf } from '../roles-model'

type Choice = 'hidden' | 'ask'

/** "When someone isn't allowed": per right that allows it, hide the action or let them ask a manager. */
export function PolicySection({ orgId }: { orgId: string | null }) {
  const { t, i18n } = useTranslation()
  const policy = usePolicy(orgId)
  const save = usePolicyMutation()
  const capabilities = useMemo(() => approvalCapabilities(), [])
  const { sending, send } = useRowSends()

  function handleChange(capability: string, choice: Choice) {
    return send(capability, () => save.mutateAsync({ data: { capability, ask_manager: choice === 'ask' } }))
  }

  const options = [
    { value: 'hidden', label: t('access.roles.policy.hidden') },
    { value: 'ask', label: t('access.roles.policy.ask') },
  ] as const

  let body
  if (policy.isPending) body = <Skeleton className="h-40 w-full" />
  else if (policy.error) body = <ErrorState onRetry={() => void policy.refetch()} />
  else
    body = (
      <CatalogueGrid
        capabilities={capabilities}
        renderControl={(capability) => (
          <ChoiceGroup<Choice>
            label={capabilityText(capability, i18n.language).label}
            value={askManagerOf(policy.data, capability) ? 'ask' : 'hidden'}
            options={options}
            busy={sending.has(capability.key)}
            onChange={(choice) => void handleChange(capability.key, choice)}
          />
        )}
      />
    )

  return (
    <section
      aria-labelledby="access-policy-title"
      className="flex flex-col gap-4 border-t border-border pt-6"
    >
      <div>
        <h2 id="access-policy-title" className="text-lg font-semibold">
          {t('access.roles.policy.title')}
        </h2>
        <p className="mt-1 text-sm text-muted-foreground">{t('access.roles.policy.subtitle')}</p>
      </div>
      {body}
    </section>
  )
}
