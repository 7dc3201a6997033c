import { useTranslation } from 'react-i18next'
import type { Capability } from '@/app/access/catalogue'
import { LimitEditor } from '@/app/access/grid/LimitEditor'
import { LockedBadge } from '@/app/access/grid/LockedBadge'
import { Switch } from '@/app/ui/switch'
import type { Limits } from '@/app/access/limits'
import { capabilityText } from '@/app/access/grid/catalogue-grid'
import { grantRow, type RoleRecord } from '../roles-model'

export type RoleGrantControlProps = {
  role: RoleRecord
  capability: Capability
  /** Read-only for people who cannot manage roles. */
  disabled: boolean
  /** This row's change is being sent: the switch keeps the focus and refuses another press. */
  busy?: boolean
  onChange: (granted: boolean, limits: Limits | null) => void
}

/** One row's control on the roles screen: "Always on", or the switch and, when on, the limit editor. */
export function RoleGrantControl({ role, capability, disabled, busy, onChange }: RoleGrantControlProps) {
  const { t, i18n } = useTranslation()
  const row = grantRow(role, capability)
  if (row.kind === 'always_on') return <LockedBadge>{t('access.grid.alwaysOn')}</LockedBadge>
  const { label } = capabilityText(capability, i18n.language)
  return (
    <>
      {row.on && row.hasLimits ? (
        <LimitEditor
          capability={capability}
          label={label}
          limits={row.limits}
          disabled={disabled || busy}
          onSave={(limits) => onChange(true, limits)}
        />
      ) : null}
      <Switch
        aria-label={label}
        checked={row.on}
        disabled={disabled}
        busy={busy}
        onCheckedChange={(on) => onChange(on, on ? row.limits : null)}
      />
    </>
  )
}
