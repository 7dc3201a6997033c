import { useTranslation } from 'react-i18next'
import type { CapabilityLimits } from '@/app/api/generated/model'
import { CatalogueGrid } from '@/app/access/grid/CatalogueGrid'
import { useRowSends } from '@/app/access/grid/use-row-sends'
import type { Limits } from '@/app/access/limits'
import { useRoleMutations } from '../queries'
import type { RoleRecord } from '../roles-model'
import { RoleGrantControl } from './RoleGrantControl'

export type RoleGridProps = { role: RoleRecord; canManage: boolean }

/** The catalogue for one role; each change is sent at once and its row waits for the answer. */
export function RoleGrid({ role, canManage }: RoleGridProps) {
  const { t } = useTranslation()
  const { grant } = useRoleMutations()
  const { sending, send } = useRowSends()

  function handleChange(capability: string, granted: boolean, limits: Limits | null) {
    return send(capability, () =>
      grant.mutateAsync({
        id: role.id,
        // The editor never sends a null inside limits; an unset limit is left out.
        data: granted
          ? { capability, granted, limits: limits as CapabilityLimits | null }
          : { capability, granted },
      }),
    )
  }

  return (
    <section aria-label={t('access.roles.gridLabel')}>
      <CatalogueGrid
        renderControl={(capability) => (
          <RoleGrantControl
            role={role}
            capability={capability}
            disabled={!canManage}
            busy={sending.has(capability.key)}
            onChange={(granted, limits) => void handleChange(capability.key, granted, limits)}
          />
        )}
      />
    </section>
  )
}
