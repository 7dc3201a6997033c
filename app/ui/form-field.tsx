import { useId, type ComponentProps, type ReactNode } from 'react'
import { useTranslation } from 'react-i18next'
import { cn } from '@/app/ui/cn'
import { Button } from '@/app/ui/button'

export type FormFieldProps = Omit<ComponentProps<'input'>, 'onChange' | 'value'> & {
  label: ReactNode
  value: string
  onValueChange: (value: string) => void
  /** A translation key, shown under the input. */
  error?: string
  hint?: ReactNode
  /** Numbers, addresses and codes read left to right in both languages. */
  ltr?: boolean
  /** Beside the input (a button that fills it). */
  addon?: ReactNode
  inputClassName?: string
}

export const inputClass =
  'h-9 w-full rounded-md border border-input bg-background px-3 text-sm outline-none focus-visible:ring-2 focus-visible:ring-ring aria-invalid:border-destructive'

export function FormField({
  label,
  value,
  onValueChange,
  error,
  hint,
  ltr,
  addon,
  className,
  inputClassName,
  ...input
}: FormFieldProps) {
  const { t } = useTranslation()
  const id = useId()
  const messageId = `${id}-message`
  return (
    <div className={cn('flex flex-col gap-1.5', className)}>
      <label htmlFor={id} className="text-sm font-medium">
        {label}
      </label>
      <div className="flex gap-2">
        <input
          id={id}
          dir={ltr ? 'ltr' : undefined}
          className={cn(inputClass, ltr && 'text-start rtl:text-end', inputClassName)}
          value={value}
          onChange={(e) => onValueChange(e.target.value)}
          aria-invalid={error ? true : undefined}
          aria-describedby={error || hint ? messageId : undefined}
          {...input}
        />
        {addon}
      </div>
      {error ? (
        <p id={messageId} className="text-xs text-destructive">
          {t(error)}
        </p>
      ) : hint ? (
        <p id={messageId} className="text-xs text-muted-foreground">
          {hint}
        </p>
      ) : null}
    </div>
  )
}

export type CheckFieldProps = {
  label: ReactNode
  checked: boolean
  onCheckedChange: (checked: boolean) => void
  hint?: ReactNode
}

export function CheckField({ label, checked, onCheckedChange, hint }: CheckFieldProps) {
  const id = useId()
  return (
    <div className="flex items-start gap-2">
      <input
        id={id}
        type="checkbox"
        className="mt-0.5 size-4 accent-primary"
        checked={checked}
        onChange={(e) => onCheckedChange(e.target.checked)}
      />
      <div>
        <label htmlFor={id} className="text-sm font-medium">
          {label}
        </label>
        {hint ? <p className="text-xs text-muted-foreground">{hint}</p> : null}
      </div>
    </div>
  )
}

export function FormSection({ title, children }: { title: ReactNode; children: ReactNode }) {
  return (
    <fieldset className="flex flex-col gap-3 border-t border-border pt-4">
      <legend className="pe-2 text-sm font-semibold">{title}</legend>
      {children}
    </fieldset>
  )
}

export type FormActionsProps = {
  saving: boolean
  onCancel: () => void
  /** The submit button's text; Save unless given. */
  submitLabel?: ReactNode
}

/** A form's closing row: Cancel, and Save (Saving… while the write runs). */
export function FormActions({ saving, onCancel, submitLabel }: FormActionsProps) {
  const { t } = useTranslation()
  return (
    <div className="flex justify-end gap-2 border-t border-border pt-4">
      <Button type="button" variant="outline" onClick={onCancel}>
        {t('common.cancel')}
      </Button>
      <Button type="submit" disabled={saving} aria-busy={saving}>
        {saving ? t('common.saving') : (submitLabel ?? t('common.save'))}
      </Button>
    </div>
  )
}
