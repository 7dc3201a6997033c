import { memo, useMemo, useState } from 'react'
import { useTranslation } from 'react-i18next'
import { CatalogueGrid } from '@/app/access/grid/CatalogueGrid'
import type { Limits } from '@/app/access/limits'
import type { CapabilityLimits, PersonOverrideChange } from '@/app/api/generated/model'
import { getErrorMessage } from '@/app/api/errors'
import { notify } from '@/app/components/notify'
import { overrideBody, type Choice, type PersonCapabilityRecord } from '../person-model'
import { usePersonMutations } from '../queries'
import { PersonControl } from './PersonControl'

export type PersonGridProps = {
  userId: string
  records: readonly PersonCapabilityRecord[]
  branchId: string | null
  /** The reason typed under "Where", read when a change is sent (typing does not redraw the grid). */
  getReason: () => string
  /** The person cannot be changed, or the viewer may not change them. */
  readOnly: boolean
}

/** The catalogue for one person at the chosen place; each choice is sent at once and its row waits for it. */
export const PersonGrid = memo(function PersonGrid({
  userId,
  records,
  branchId,
  getReason,
  readOnly,
}: PersonGridProps) {
  const { t } = useTranslation()
  const { override } = usePersonMutations()
  const [sending, setSending] = useState<ReadonlySet<string>>(new Set())
  const byKey = useMemo(() => new Map(records.map((r) => [r.capability, r])), [records])

  async function handleChoose(capability: string, choice: Choice, limits: Limits | null = null) {
    setSending((s) => new Set(s).add(capability))
    try {
      const body = overrideBody(capability, choice, branchId, getReason(), choice === 'allow' ? limits : null)
      await override.mutateAsync({
        id: userId,
        data: { ...body, limits: body.limits as CapabilityLimits | null } satisfies PersonOverrideChange,
      })
    } catch (error) {
      notify.error(getErrorMessage(error))
    } finally {
      setSending((s) => {
        const next = new Set(s)
        next.delete(capability)
        return next
      })
    }
  }

  return (
    <section aria-label={t('access.person.gridLabel')}>
      <CatalogueGrid
        renderControl={(capability) => (
          <PersonControl
            userId={userId}
            capability={capability}
            record={byKey.get(capability.key)}
            branchId={branchId}
            disabled={readOnly || sending.has(capability.key)}
            onChoose={(choice, limits) => void handleChoose(capability.key, choice, limits)}
          />
        )}
      />
    </section>
  )
})
