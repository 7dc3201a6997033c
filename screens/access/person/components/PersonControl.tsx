import { useTranslation } from 'react-i18next'
import type { Capability } from '@/app/access/catalogue'
import { capabilityText } from '@/app/access/grid/catalogue-grid'
import { ChoiceGroup } from '@/app/access/grid/ChoiceGroup'
import { LimitEditor } from '@/app/access/grid/LimitEditor'
import { LockedBadge } from '@/app/access/grid/LockedBadge'
import type { Limits } from '@/app/access/limits'
import { personRow, type Choice, type PersonCapabilityRecord } from '../person-model'
import { WhyButton } from './WhyButton'

export type PersonControlProps = {
  userId: string
  capability: Capability
  record: PersonCapabilityRecord | undefined
  branchId: string | null
  disabled: boolean
  /** The row's last choice is being sent. */
  busy?: boolean
  onChoose: (choice: Choice, limits?: Limits | null) => void
}

/** One row on the person screen: locked states, or role / allow / deny with limits; always a "Why?". */
export function PersonControl({
  userId,
  capability,
  record,
  branchId,
  disabled,
  busy,
  onChoose,
}: PersonControlProps) {
  const { t, i18n } = useTranslation()
  const row = personRow(capability, record, branchId)
  let control
  if (row.kind === 'core') control = <LockedBadge>{t('access.grid.alwaysOn')}</LockedBadge>
  else if (row.kind === 'owner') control = <LockedBadge>{t('access.grid.owner')}</LockedBadge>
  else
    control = (
      <>
        {row.limitEditor ? (
          <LimitEditor
            capability={capability}
            label={capabilityText(capability, i18n.language).label}
            limits={row.limits}
            disabled={disabled || busy || !row.editable}
            onSave={(limits) => onChoose('allow', limits)}
          />
        ) : null}
        <ChoiceGroup<Choice>
          label={capabilityText(capability, i18n.language).label}
          value={row.choice}
          disabled={disabled || !row.editable}
          busy={busy}
          onChange={(choice) => onChoose(choice)}
          options={[
            {
              value: 'inherit',
              label: row.roleOn ? t('access.person.roleOn') : t('access.person.roleOff'),
              tone: row.roleOn ? undefined : 'off',
            },
            { value: 'allow', label: t('access.person.allow'), tone: 'allow' },
            { value: 'deny', label: t('access.person.deny'), tone: 'deny' },
          ]}
        />
      </>
    )
  return (
    <>
      {control}
      <WhyButton
        userId={userId}
        capability={capability.key}
        branchId={branchId}
        label={capabilityText(capability, i18n.language).label}
      />
    </>
  )
}
