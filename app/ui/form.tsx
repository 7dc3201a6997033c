// Forms on react-hook-form with the zod resolver. A form is `useZodForm(schema, defaults)` and `<Form>`; each
// control names its field and reads its value and its error (a translation key) from the form.
import { zodResolver } from '@hookform/resolvers/zod'
import * as SelectPrimitive from '@radix-ui/react-select'
import * as SwitchPrimitive from '@radix-ui/react-switch'
import { CheckIcon, ChevronDownIcon } from 'lucide-react'
import { useId, type ComponentProps, type ReactNode } from 'react'
import {
  FormProvider,
  useController,
  useForm,
  type DefaultValues,
  type FieldPath,
  type FieldValues,
  type Resolver,
  type SubmitHandler,
  type UseFormReturn,
} from 'react-hook-form'
import { useTranslation } from 'react-i18next'
import type { z } from 'zod'
import { isAxiosError } from 'axios'
import { getErrorMessage } from '@/app/api/errors'
import { Button } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'

export const inputClass =
  'h-9 w-full rounded-md border border-border bg-background px-3 text-sm outline-none focus-visible:ring-2 focus-visible:ring-ring aria-invalid:border-destructive'

/**
 * A form checked by a zod schema on submit. The schema may check only some of the fields (the contract's
 * generated ones, extended where a screen needs more); the submit handler gets every value as typed.
 */
export function useZodForm<T extends FieldValues>(schema: z.ZodType, defaultValues: T): UseFormReturn<T> {
  return useForm<T>({
    // raw: the values as typed reach the handler, not the schema's parsed copy (which drops unchecked fields).
    resolver: zodResolver(schema as z.ZodType<T, T>, undefined, { raw: true }) as Resolver<T>,
    defaultValues: defaultValues as DefaultValues<T>,
  })
}

export type FormProps<T extends FieldValues> = {
  form: UseFormReturn<T>
  onSubmit: SubmitHandler<T>
  className?: string
  children: ReactNode
}

/**
 * A refusal that names one of the form's fields (`vars.field`) marks that field: invalid, the message beside
 * it, focus on it. The failure notification still shows (the mutation cache's).
 */
export function markRefusedField<T extends FieldValues>(form: UseFormReturn<T>, error: unknown): boolean {
  const body: unknown = isAxiosError(error) ? error.response?.data : undefined
  const vars = body && typeof body === 'object' ? (body as { vars?: unknown }).vars : undefined
  const field = vars && typeof vars === 'object' ? (vars as { field?: unknown }).field : undefined
  if (typeof field !== 'string' || !(field in (form.formState.defaultValues ?? {}))) return false
  form.setError(
    field as FieldPath<T>,
    { type: 'server', message: getErrorMessage(error) },
    { shouldFocus: true },
  )
  return true
}

export function Form<T extends FieldValues>({ form, onSubmit, className, children }: FormProps<T>) {
  // A submit handler that throws leaves the dialog open with what was typed; a refusal naming a field marks it.
  const submit: SubmitHandler<T> = async (values, event) => {
    try {
      await onSubmit(values, event)
    } catch (error) {
      markRefusedField(form, error)
    }
  }
  return (
    <FormProvider {...form}>
      <form
        noValidate
        onSubmit={(e) => void form.handleSubmit(submit)(e)}
        className={cn('flex flex-col gap-4', className)}
      >
        {children}
      </form>
    </FormProvider>
  )
}

type Named<T extends FieldValues> = { name: FieldPath<T> }

type TextFieldProps = Omit<ComponentProps<'input'>, 'onChange' | 'value' | 'name'> & {
  label: ReactNode
  hint?: ReactNode
  /** Numbers, addresses and codes read left to right in both languages. */
  ltr?: boolean
  /** Beside the input (a button that fills it). */
  addon?: ReactNode
  inputClassName?: string
  /** What is kept of what was typed or pasted (digits only, say). */
  transform?: (typed: string) => string
  /** Values the error's translation needs (`{{max}}`). */
  errorValues?: Record<string, unknown>
}

/** A text input bound to a string field, with its label and its error or hint under it. */
export function FormField<T extends FieldValues>({
  name,
  label,
  hint,
  ltr,
  addon,
  className,
  inputClassName,
  transform,
  errorValues,
  ...input
}: Named<T> & TextFieldProps) {
  const {
    field: { ref, value, onChange, onBlur },
    fieldState,
  } = useController<T>({ name })
  const id = useId()
  const messageId = `${id}-message`
  const error = fieldState.error?.message
  return (
    <div className={cn('flex flex-col gap-1.5', className)}>
      <label htmlFor={id} className="text-sm font-medium">
        {label}
      </label>
      <div className="flex gap-2">
        <input
          id={id}
          name={name}
          ref={ref}
          dir={ltr ? 'ltr' : undefined}
          className={cn(inputClass, ltr && 'text-start rtl:text-end', inputClassName)}
          value={(value as string | undefined) ?? ''}
          onChange={(e) => onChange(transform ? transform(e.target.value) : e.target.value)}
          onBlur={onBlur}
          aria-invalid={error ? true : undefined}
          aria-describedby={error || hint ? messageId : undefined}
          {...input}
        />
        {addon}
      </div>
      <FieldMessage id={messageId} error={fieldState.error} errorValues={errorValues} hint={hint} />
    </div>
  )
}

/**
 * A labelled input holding its own value, for a one-field form set in a page (add a category, rename in place) where
 * a whole form would be ceremony. Dialogs and anything with rules use FormField.
 */
export function InlineTextField({
  label,
  value,
  onValueChange,
  hint,
  ltr,
  className,
  inputClassName,
  ...input
}: Omit<ComponentProps<'input'>, 'onChange' | 'value'> & {
  label: ReactNode
  value: string
  onValueChange: (value: string) => void
  hint?: ReactNode
  ltr?: boolean
  inputClassName?: string
}) {
  const id = useId()
  const messageId = `${id}-message`
  return (
    <div className={cn('flex flex-col gap-1.5', className)}>
      <label htmlFor={id} className="text-sm font-medium">
        {label}
      </label>
      <input
        id={id}
        dir={ltr ? 'ltr' : undefined}
        className={cn(inputClass, ltr && 'text-start rtl:text-end', inputClassName)}
        value={value}
        onChange={(e) => onValueChange(e.target.value)}
        aria-describedby={hint ? messageId : undefined}
        {...input}
      />
      <FieldMessage id={messageId} error={undefined} hint={hint} />
    </div>
  )
}

function FieldMessage({
  id,
  error,
  errorValues,
  hint,
}: {
  id: string
  /** A translation key, or the service's message already in the reader's language (`type: 'server'`). */
  error: { message?: string; type?: string } | undefined
  errorValues?: Record<string, unknown>
  hint?: ReactNode
}) {
  const { t } = useTranslation()
  if (error?.message)
    return (
      <p id={id} className="text-xs text-destructive">
        {error.type === 'server' ? error.message : t(error.message, errorValues)}
      </p>
    )
  if (hint)
    return (
      <p id={id} className="text-xs text-muted-foreground">
        {hint}
      </p>
    )
  return null
}

/** An on/off field; `framed` sets it in a bordered row with the switch at the end. */
export function SwitchField<T extends FieldValues>({
  name,
  label,
  hint,
  framed,
}: Named<T> & { label: ReactNode; hint?: ReactNode; framed?: boolean }) {
  const {
    field: { ref, value, onChange, onBlur },
  } = useController<T>({ name })
  const id = useId()
  const hintId = `${id}-hint`
  const control = (
    <SwitchPrimitive.Root
      id={id}
      name={name}
      checked={value === true}
      onCheckedChange={onChange}
      onBlur={onBlur}
      ref={ref}
      aria-describedby={hint ? hintId : undefined}
      className="peer mt-0.5 inline-flex h-5 w-9 shrink-0 items-center rounded-full border border-transparent bg-input transition-colors outline-none focus-visible:ring-2 focus-visible:ring-ring data-[state=checked]:bg-primary"
    >
      <SwitchPrimitive.Thumb className="pointer-events-none block size-4 rounded-full bg-background shadow transition-transform data-[state=checked]:translate-x-4 data-[state=unchecked]:translate-x-0 rtl:data-[state=checked]:-translate-x-4" />
    </SwitchPrimitive.Root>
  )
  const text = (
    <div>
      <label htmlFor={id} className="text-sm font-medium">
        {label}
      </label>
      {hint ? (
        <p id={hintId} className="text-xs text-muted-foreground">
          {hint}
        </p>
      ) : null}
    </div>
  )
  return framed ? (
    <div className="flex items-center justify-between gap-4 rounded-md border border-border p-3">
      {text}
      {control}
    </div>
  ) : (
    <div className="flex items-start gap-3">
      {control}
      {text}
    </div>
  )
}

export type SelectOption = { value: string; label: ReactNode; disabled?: boolean }

/**
 * A choice among a few named values. Radix's select has no empty value: a field whose "nothing chosen" is a
 * choice of its own maps it to a sentinel (`NO_CHOICE`) in its options and back when sending.
 */
export function SelectField<T extends FieldValues>({
  name,
  label,
  options,
  className,
  placeholder,
  disabled,
  onValueChange,
}: Named<T> & {
  label: ReactNode
  options: readonly SelectOption[]
  className?: string
  /** Shown while the value is none of the options (a list still loading). */
  placeholder?: ReactNode
  disabled?: boolean
  /** Called after the field changes, for fields that depend on this one, with the value it had before. */
  onValueChange?: (value: string, previous: string) => void
}) {
  const {
    field: { ref, value, onChange, onBlur },
    fieldState,
  } = useController<T>({ name })
  const id = useId()
  const messageId = `${id}-message`
  const error = fieldState.error?.message
  const known = options.some((o) => o.value === value)
  return (
    <div className={cn('flex flex-col gap-1.5', className)}>
      <label htmlFor={id} className="text-sm font-medium">
        {label}
      </label>
      <SelectPrimitive.Root
        name={name}
        value={known ? (value as string) : ''}
        disabled={disabled}
        onValueChange={(next) => {
          const previous = value as string
          onChange(next)
          onValueChange?.(next, previous)
        }}
      >
        <SelectPrimitive.Trigger
          id={id}
          ref={ref}
          onBlur={onBlur}
          aria-invalid={error ? true : undefined}
          aria-describedby={error ? messageId : undefined}
          className={cn(inputClass, 'flex items-center justify-between gap-2 text-start')}
        >
          <SelectPrimitive.Value placeholder={placeholder} />
          <SelectPrimitive.Icon>
            <ChevronDownIcon aria-hidden className="size-4 opacity-60" />
          </SelectPrimitive.Icon>
        </SelectPrimitive.Trigger>
        <SelectPrimitive.Portal>
          <SelectPrimitive.Content
            position="popper"
            sideOffset={4}
            className="z-50 max-h-(--radix-select-content-available-height) min-w-(--radix-select-trigger-width) overflow-hidden rounded-md border border-border bg-popover text-popover-foreground shadow-md"
          >
            <SelectPrimitive.Viewport className="p-1">
              {options.map((o) => (
                <SelectPrimitive.Item
                  key={o.value}
                  value={o.value}
                  disabled={o.disabled}
                  className="relative flex cursor-default items-center rounded-sm py-1.5 ps-7 pe-2 text-sm outline-none select-none data-disabled:opacity-50 data-highlighted:bg-accent data-highlighted:text-accent-foreground"
                >
                  <SelectPrimitive.ItemIndicator className="absolute start-2">
                    <CheckIcon aria-hidden className="size-4" />
                  </SelectPrimitive.ItemIndicator>
                  <SelectPrimitive.ItemText>{o.label}</SelectPrimitive.ItemText>
                </SelectPrimitive.Item>
              ))}
            </SelectPrimitive.Viewport>
          </SelectPrimitive.Content>
        </SelectPrimitive.Portal>
      </SelectPrimitive.Root>
      <FieldMessage id={messageId} error={fieldState.error} />
    </div>
  )
}

/** The option value that stands for "none of these" in a `SelectField`. */
export const NO_CHOICE = '__none__'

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

/**
 * A form's closing row: Cancel, and Save (Saving… while the write runs). In a dialog taller than the window
 * it stays at the dialog's foot while the fields scroll.
 */
export function FormActions({ saving, onCancel, submitLabel }: FormActionsProps) {
  const { t } = useTranslation()
  return (
    <div className="flex justify-end gap-2 border-t border-border pt-4 in-data-[slot=dialog-content]:sticky in-data-[slot=dialog-content]:bottom-0 in-data-[slot=dialog-content]:z-10 in-data-[slot=dialog-content]:-mx-6 in-data-[slot=dialog-content]:-mb-6 in-data-[slot=dialog-content]:bg-background in-data-[slot=dialog-content]:px-6 in-data-[slot=dialog-content]:pb-6">
      <Button type="button" variant="outline" onClick={onCancel}>
        {t('common.cancel')}
      </Button>
      <Button type="submit" busy={saving}>
        {saving ? t('common.saving') : (submitLabel ?? t('common.save'))}
      </Button>
    </div>
  )
}
