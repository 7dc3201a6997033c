import { useTranslation } from 'react-i18next'
import { Button } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'

export type BranchOverridesProps = {
  overridden: readonly string[]
  back: ReadonlySet<string>
  onToggle: (rule: string) => void
  onFollow: () => void
  disabled: boolean
}

/** A branch's own rules as chips; a chip toggles the rule back to the business's and back again. */
export function BranchOverrides({ overridden, back, onToggle, onFollow, disabled }: BranchOverridesProps) {
  const { t } = useTranslation()
  return (
    <section className="flex flex-col gap-2 rounded-md border border-border p-3">
      <p className="text-sm text-muted-foreground">{t('staff.rules.branchHint')}</p>
      <h3 className="text-sm font-semibold">{t('staff.rules.branchOwn')}</h3>
      {overridden.length === 0 ? (
        <p className="text-sm">{t('staff.rules.branchNone')}</p>
      ) : (
        <ul className="flex flex-wrap gap-2">
          {overridden.map((rule) => {
            const going = back.has(rule)
            const name = t(`staff.rules.rule.${rule}`, { defaultValue: rule })
            return (
              <li key={rule}>
                <button
                  type="button"
                  disabled={disabled}
                  aria-pressed={going}
                  title={t(going ? 'staff.rules.keep' : 'staff.rules.useBusiness', { rule: name })}
                  aria-label={t(going ? 'staff.rules.keep' : 'staff.rules.useBusiness', { rule: name })}
                  onClick={() => onToggle(rule)}
                  className={cn(
                    'rounded-full border border-border px-3 py-1 text-xs',
                    going ? 'text-muted-foreground line-through' : 'bg-accent',
                  )}
                >
                  {name}
                </button>
              </li>
            )
          })}
        </ul>
      )}
      {overridden.length > 0 && !disabled ? (
        <div>
          <Button type="button" variant="outline" size="sm" onClick={onFollow}>
            {t('staff.rules.follow')}
          </Button>
        </div>
      ) : null}
    </section>
  )
}
