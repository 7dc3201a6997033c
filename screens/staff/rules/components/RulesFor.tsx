import { useId } from 'react'
import { useTranslation } from 'react-i18next'
import type { BranchRules } from '@/app/api/generated/model'
import { inputClass } from '@/app/ui/form'

export type RulesForProps = {
  branches: readonly BranchRules[]
  value: string
  onChange: (branchId: string) => void
}

/** "Rules for": the business (every branch) or one branch, marked when it sets rules of its own. */
export function RulesFor({ branches, value, onChange }: RulesForProps) {
  const { t } = useTranslation()
  const id = useId()
  return (
    <div className="flex max-w-sm flex-col gap-1.5">
      <label htmlFor={id} className="text-sm font-medium">
        {t('staff.rules.rulesFor')}
      </label>
      <select id={id} className={inputClass} value={value} onChange={(e) => onChange(e.target.value)}>
        <option value="">{t('staff.rules.business')}</option>
        {branches.map((b) => (
          <option key={b.branch_id} value={b.branch_id}>
            {b.overridden.length > 0 ? t('staff.rules.ownRules', { name: b.branch_name }) : b.branch_name}
          </option>
        ))}
      </select>
    </div>
  )
}
