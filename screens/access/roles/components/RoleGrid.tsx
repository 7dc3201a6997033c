import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import { getErrorMessage } from '@/app/api/errors'
import type { CapabilityLimits } from '@/app/api/generated/model'
import { CatalogueGrid } from '@/app/access/grid/CatalogueGrid'
import type { Limits } from '@/app/access/limits'
import { notify } from '@/app/components/notify'
import { useRoleMutations } from '../queries'
import type { RoleRecord } from '../roles-model'
import { RoleGrantControl } from './RoleGrantControl'

export type RoleGridProps = { role: RoleRecord; canManage: boolean }

/** The catalogue for one role; each change is sent at once and its row waits for the answer. */
export function RoleGrid({ role, canManage }: RoleGridProps) {
  const { t } = useTranslation()
  const { grant } = useRoleMutations()
  const [sending, setSending] = useState<ReadonlySet<string>>(new Set())

  async function handleChange(capability: string, granted: boolean, limits: Limits | null) {
    setSending((s) => new Set(s).add(capability))
    try {
      await grant.mutateAsync({
        id: role.id,
        // The editor never sends a null inside limits; an unset limit is left out.
        data: granted
          ? { capability, granted, limits: limits as CapabilityLimits | null }
          : { capability, granted },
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
    <section aria-label={t('access.roles.gridLabel')}>
      <CatalogueGrid
        renderControl={(capability) => (
          <RoleGrantControl
            role={role}
            capability={capability}
            disabled={!canManage || sending.has(capability.key)}
            onChange={(granted, limits) => void handleChange(capability.key, granted, limits)}
          />
        )}
      />
    </section>
  )
}
