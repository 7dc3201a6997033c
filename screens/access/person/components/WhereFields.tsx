import { useId } from 'react'
import { useTranslation } from 'react-i18next'
import { REASON_MAX } from '../person-model'
import type { Place } from './PersonRoles'

export type WhereFieldsProps = {
  branches: readonly Place[]
  branchId: string | null
  onBranchChange: (branchId: string | null) => void
  reason: string
  onReasonChange: (reason: string) => void
  disabled: boolean
}

const fieldClass =
  'h-9 w-full rounded-md border border-border bg-background px-3 text-sm outline-none focus-visible:ring-2 focus-visible:ring-ring disabled:opacity-50'

/** "Where" the view and the changes apply, and the optional reason kept with each change. */
export function WhereFields({
  branches,
  branchId,
  onBranchChange,
  reason,
  onReasonChange,
  disabled,
}: WhereFieldsProps) {
  const { t } = useTranslation()
  const whereId = useId()
  const reasonId = useId()
  return (
    <div className="grid gap-4 sm:grid-cols-2">
      <div className="flex flex-col gap-1.5">
        <label htmlFor={whereId} className="text-sm font-medium">
          {t('access.person.where')}
        </label>
        <select
          id={whereId}
          className={fieldClass}
          value={branchId ?? ''}
          onChange={(e) => onBranchChange(e.target.value || null)}
        >
          <option value="">{t('access.person.allBranches')}</option>
          {branches.map((b) => (
            <option key={b.id} value={b.id}>
              {b.name}
            </option>
          ))}
        </select>
      </div>
      <div className="flex flex-col gap-1.5">
        <label htmlFor={reasonId} className="text-sm font-medium">
          {t('access.person.reason')}
        </label>
        <input
          id={reasonId}
          className={fieldClass}
          value={reason}
          maxLength={REASON_MAX}
          disabled={disabled}
          onChange={(e) => onReasonChange(e.target.value.slice(0, REASON_MAX))}
          aria-describedby={`${reasonId}-hint`}
        />
        <p id={`${reasonId}-hint`} className="text-xs text-muted-foreground">
          {t('access.person.reasonHint')}
        </p>
      </div>
    </div>
  )
}
