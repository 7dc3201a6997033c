import { SlidersHorizontalIcon } from 'lucide-react'
import { useId, useState } from 'react'
import { useTranslation } from 'react-i18next'
import { Button } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'
import { Popover, PopoverContent, PopoverTrigger } from '@/app/ui/popover'
import type { Capability, LimitName } from '../catalogue'
import { cleanLimitInput, hasLimits, type Limits } from '../limits'
import { Switch } from '@/app/ui/switch'
import {
  draftFromLimits,
  limitsFromDraft,
  orderedLimits,
  overLimitKey,
  type LimitDraft,
  type NumericLimit,
} from './limit-editor-model'

export type LimitEditorProps = {
  capability: Pick<Capability, 'key' | 'limits' | 'pos' | 'approval' | 'en'>
  /** The right's name in the interface language: the button and its panel are named after their row. */
  label: string
  limits: Limits | null | undefined
  disabled?: boolean
  /** Called with the wire limits (null when none is set); the editor closes. */
  onSave: (limits: Limits | null) => void
}

const inputClass =
  'h-9 w-full rounded-md border border-border bg-background px-3 text-sm outline-none focus-visible:ring-2 focus-visible:ring-ring'

/** The button "Limit"/"Limited" and, behind it, the capability's limits with what happens over them. */
export function LimitEditor({ capability, label, limits, disabled, onSave }: LimitEditorProps) {
  const { t } = useTranslation()
  const [open, setOpen] = useState(false)
  const [draft, setDraft] = useState<LimitDraft>(() => draftFromLimits(capability.limits, limits))
  const names = orderedLimits(capability.limits)
  const limited = hasLimits(limits)

  function handleOpenChange(next: boolean) {
    // Opening starts from what is stored, so an abandoned edit is not shown again.
    if (next) setDraft(draftFromLimits(capability.limits, limits))
    setOpen(next)
  }
  function handleSave() {
    onSave(limitsFromDraft(capability.limits, draft))
    setOpen(false)
  }

  return (
    <Popover open={open} onOpenChange={handleOpenChange}>
      <PopoverTrigger asChild>
        <Button
          type="button"
          size="sm"
          variant={limited ? 'secondary' : 'outline'}
          disabled={disabled}
          aria-label={t(limited ? 'access.limits.limitedRow' : 'access.limits.limitRow', { row: label })}
          className={cn(limited && 'font-semibold')}
        >
          <SlidersHorizontalIcon aria-hidden />
          {limited ? t('access.limits.limited') : t('access.limits.limit')}
        </Button>
      </PopoverTrigger>
      <PopoverContent
        align="end"
        className="flex w-80 flex-col gap-3"
        aria-label={t('access.limits.limitRow', { row: label })}
      >
        {names.map((name) =>
          name === 'own' ? (
            <OwnField key={name} checked={draft.own} onChange={(own) => setDraft((d) => ({ ...d, own }))} />
          ) : (
            <NumberField
              key={name}
              name={name}
              value={draft.texts[name] ?? ''}
              onChange={(text) => setDraft((d) => ({ ...d, texts: { ...d.texts, [name]: text } }))}
            />
          ),
        )}
        <p className="text-xs text-muted-foreground">{t(overLimitKey(capability))}</p>
        <div className="flex justify-end gap-2">
          <Button type="button" variant="ghost" size="sm" onClick={() => setOpen(false)}>
            {t('common.cancel', 'Cancel')}
          </Button>
          <Button type="button" size="sm" onClick={handleSave}>
            {t('access.limits.save')}
          </Button>
        </div>
      </PopoverContent>
    </Popover>
  )
}

function NumberField({
  name,
  value,
  onChange,
}: {
  name: NumericLimit
  value: string
  onChange: (v: string) => void
}) {
  const { t } = useTranslation()
  const id = useId()
  return (
    <div className="flex flex-col gap-1.5">
      <label htmlFor={id} className="text-sm font-medium">
        {t(`access.limits.${name}`)}
      </label>
      <input
        id={id}
        dir="ltr"
        inputMode="decimal"
        autoComplete="off"
        className={cn(inputClass, 'text-start rtl:text-end')}
        value={value}
        onChange={(e) => onChange(cleanLimitInput(e.target.value))}
      />
    </div>
  )
}

function OwnField({ checked, onChange }: { checked: boolean; onChange: (v: boolean) => void }) {
  const { t } = useTranslation()
  const id = useId()
  return (
    <div className="flex items-center justify-between gap-3">
      <label id={id} className="text-sm font-medium">
        {t('access.limits.own' satisfies `access.limits.${LimitName}`)}
      </label>
      <Switch aria-labelledby={id} checked={checked} onCheckedChange={onChange} />
    </div>
  )
}
