import { memo, useMemo } from 'react'
import { useTranslation } from 'react-i18next'
import { CatalogueGrid } from '@/app/access/grid/CatalogueGrid'
import type { Limits } from '@/app/access/limits'
import { useRowSends } from '@/app/access/grid/use-row-sends'
import type { CapabilityLimits, PersonOverrideChange } from '@/app/api/generated/model'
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
  const { sending, send } = useRowSends()
  const byKey = useMemo(() => new Map(records.map((r) => [r.capability, r])), [records])

  function handleChoose(capability: string, choice: Choice, limits: Limits | null = null) {
    return send(capability, () => {
      const body = overrideBody(capability, choice, branchId, getReason(), choice === 'allow' ? limits : null)
      return override.mutateAsync({
        id: userId,
        data: { ...body, limits: body.limits as CapabilityLimits | null } satisfies PersonOverrideChange,
      })
    })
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
            disabled={readOnly}
            busy={sending.has(capability.key)}
            onChoose={(choice, limits) => void handleChoose(capability.key, choice, limits)}
          />
        )}
      />
    </section>
  )
})
