import { PlusIcon, Trash2Icon } from 'lucide-react'
import { useFieldArray, useFormContext, useWatch } from 'react-hook-form'
import { useTranslation } from 'react-i18next'
import { useFormat } from '@/app/format'
import { Button } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'
import { inputClass } from '@/app/ui/form'
import { checkLadder, nextRung, resetAmount, type RulesFormValues, type RungKind } from '../rules-form'

const KINDS: readonly RungKind[] = ['minutes', 'day_fraction', 'piastres']

export type LadderEditorProps = {
  /** Each rung's cost on the example salary, in the order shown. */
  costs: readonly number[]
  /** The rung the preview's lateness falls on. */
  highlighted: number | null
}

export function LadderEditor({ costs, highlighted }: LadderEditorProps) {
  const { t } = useTranslation()
  const format = useFormat()
  const { control, register, setValue } = useFormContext<RulesFormValues>()
  const { fields, append, remove } = useFieldArray({ control, name: 'late_deduction_tiers' })
  const rungs = useWatch({ control, name: 'late_deduction_tiers' }) ?? []
  const errors = checkLadder(rungs)

  return (
    <div className="flex flex-col gap-3">
      <p className="text-sm text-muted-foreground">{t('staff.rules.ladderHint')}</p>
      {fields.length === 0 ? (
        <p className="rounded-md border border-dashed border-border p-3 text-sm">
          {t('staff.rules.ladderEmpty')}
        </p>
      ) : (
        <ol className="flex flex-col gap-2">
          {fields.map((f, i) => {
            const error = errors.find((e) => e.index === i)
            const kind = rungs[i]?.kind ?? 'minutes'
            const label = (key: string) => t(key, { n: i + 1 })
            return (
              <li
                key={f.id}
                className={cn(
                  'flex flex-col gap-1 rounded-md border border-border p-2',
                  highlighted === i && 'border-primary bg-primary/5',
                )}
              >
                <div className="flex flex-wrap items-end gap-2">
                  <label className="flex w-24 flex-col gap-1 text-xs font-medium">
                    {t('staff.rules.from')}
                    <input
                      {...register(`late_deduction_tiers.${i}.from`)}
                      aria-label={label('staff.rules.fromOf')}
                      inputMode="numeric"
                      dir="ltr"
                      className={inputClass}
                      aria-invalid={error ? true : undefined}
                    />
                  </label>
                  <label className="flex w-24 flex-col gap-1 text-xs font-medium">
                    {t('staff.rules.to')}
                    <input
                      {...register(`late_deduction_tiers.${i}.to`)}
                      aria-label={label('staff.rules.toOf')}
                      placeholder={t('staff.rules.noLimit')}
                      inputMode="numeric"
                      dir="ltr"
                      className={inputClass}
                    />
                  </label>
                  <label className="flex w-44 flex-col gap-1 text-xs font-medium">
                    {t('staff.rules.deduct')}
                    <select
                      {...register(`late_deduction_tiers.${i}.kind`, {
                        onChange: (e: { target: { value: RungKind } }) =>
                          setValue(`late_deduction_tiers.${i}.amount`, resetAmount(e.target.value)),
                      })}
                      aria-label={label('staff.rules.deductOf')}
                      className={inputClass}
                    >
                      {KINDS.map((k) => (
                        <option key={k} value={k}>
                          {t(`staff.rules.kind.${k}`)}
                        </option>
                      ))}
                    </select>
                  </label>
                  <label className="flex w-28 flex-col gap-1 text-xs font-medium">
                    {t(`staff.rules.amount.${kind}`)}
                    <input
                      {...register(`late_deduction_tiers.${i}.amount`)}
                      aria-label={label('staff.rules.amountOf')}
                      inputMode="decimal"
                      dir="ltr"
                      className={inputClass}
                    />
                  </label>
                  <Button
                    type="button"
                    variant="ghost"
                    size="icon"
                    aria-label={label('staff.rules.removeRung')}
                    onClick={() => remove(i)}
                  >
                    <Trash2Icon aria-hidden />
                  </Button>
                </div>
                <p className="text-xs text-muted-foreground">
                  {t('staff.rules.rungCost', { amount: format.money(costs[i] ?? 0) })}
                </p>
                {error ? (
                  <p className="text-xs text-destructive" role="alert">
                    {t(error.key, { n: error.n })}
                  </p>
                ) : null}
              </li>
            )
          })}
        </ol>
      )}
      <div>
        <Button type="button" variant="outline" size="sm" onClick={() => append(nextRung(rungs))}>
          <PlusIcon aria-hidden />
          {t('staff.rules.addRung')}
        </Button>
      </div>
    </div>
  )
}
