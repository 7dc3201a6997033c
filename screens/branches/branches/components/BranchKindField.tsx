import { StoreIcon, WarehouseIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { cn } from '@/app/ui/cn'
import type { BranchKind } from '../branch-form'

export type BranchKindFieldProps = {
  value: BranchKind
  /** The stored kind when editing; a change from it adds what the change means. */
  original?: BranchKind
  onChange: (kind: BranchKind) => void
}

const KINDS = [
  {
    kind: 'branch',
    icon: StoreIcon,
    label: 'branches.dialog.kindBranch',
    explain: 'branches.dialog.branchExplain',
  },
  {
    kind: 'warehouse',
    icon: WarehouseIcon,
    label: 'branches.dialog.kindWarehouse',
    explain: 'branches.dialog.warehouseExplain',
  },
] as const

export function BranchKindField({ value, original, onChange }: BranchKindFieldProps) {
  const { t } = useTranslation()
  const changed = original !== undefined && original !== value
  return (
    <div className="flex flex-col gap-2">
      <div role="radiogroup" aria-label={t('branches.dialog.type')} className="grid gap-2 sm:grid-cols-2">
        {KINDS.map(({ kind, icon: Icon, label, explain }) => (
          <button
            key={kind}
            type="button"
            role="radio"
            aria-checked={value === kind}
            onClick={() => onChange(kind)}
            className={cn(
              'flex items-start gap-3 rounded-lg border p-3 text-start transition-colors',
              value === kind ? 'border-primary bg-primary/5' : 'border-border hover:bg-accent',
            )}
          >
            <Icon aria-hidden className="mt-0.5 size-5 shrink-0 text-primary" />
            <span>
              <span className="block text-sm font-medium">{t(label)}</span>
              <span className="block text-xs text-muted-foreground">{t(explain)}</span>
            </span>
          </button>
        ))}
      </div>
      {changed ? (
        <p
          role="note"
          className="rounded-md bg-amber-50 p-3 text-xs text-amber-900 dark:bg-amber-950 dark:text-amber-200"
        >
          {t(value === 'warehouse' ? 'branches.dialog.toWarehouse' : 'branches.dialog.toBranch')}
        </p>
      ) : null}
    </div>
  )
}
