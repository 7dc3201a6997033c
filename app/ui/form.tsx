// Forms on react-hook-form with the zod resolver. A form is `useZodForm(schema, defaults)` and `<Form>`; each
// control names its field and reads its value and its error (a translation key) from the form.
import { zodResolver } from '@hookform/resolvers/zod'
import * as SelectPrimitive from '@radix-ui/react-select'
import * as SwitchPrimitive from '@radix-ui/react-switch'
import { CheckIcon, ChevronDownIcon } from 'lucide-react'
import { useId, type ReactNode } from 'react'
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
import { cn } from '@/app/ui/cn'
import {
  FormField as TextField,
  inputClass,
  type FormFieldProps as TextFieldProps,
} from '@/app/ui/form-field'

export { FormActions, FormSection } from '@/app/ui/form-field'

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

export function Form<T extends FieldValues>({ form, onSubmit, className, children }: FormProps<T>) {
  return (
    <FormProvider {...form}>
      <form
        noValidate
        onSubmit={(e) => void form.handleSubmit(onSubmit)(e)}
        className={cn('flex flex-col gap-4', className)}
      >
        {children}
      </form>
    </FormProvider>
  )
}

type Named<T extends FieldValues> = { name: FieldPath<T> }

/** A text input bound to a string field. */
export function FormField<T extends FieldValues>({
  name,
  ...props
}: Named<T> & Omit<TextFieldProps, 'value' | 'onValueChange' | 'error' | 'name'>) {
  const {
    field: { ref, value, onChange, onBlur },
    fieldState,
  } = useController<T>({ name })
  return (
    <TextField
      {...props}
      name={name}
      ref={ref}
      value={(value as string | undefined) ?? ''}
      onValueChange={onChange}
      onBlur={onBlur}
      error={fieldState.error?.message}
    />
  )
}

/** An on/off field. */
export function SwitchField<T extends FieldValues>({
  name,
  label,
  hint,
}: Named<T> & { label: ReactNode; hint?: ReactNode }) {
  const {
    field: { ref, value, onChange, onBlur },
  } = useController<T>({ name })
  const id = useId()
  return (
    <div className="flex items-start gap-3">
      <SwitchPrimitive.Root
        id={id}
        checked={value === true}
        onCheckedChange={onChange}
        onBlur={onBlur}
        ref={ref}
        className="peer mt-0.5 inline-flex h-5 w-9 shrink-0 items-center rounded-full border border-transparent bg-input transition-colors outline-none focus-visible:ring-2 focus-visible:ring-ring data-[state=checked]:bg-primary"
      >
        <SwitchPrimitive.Thumb className="pointer-events-none block size-4 rounded-full bg-background shadow transition-transform data-[state=checked]:translate-x-4 data-[state=unchecked]:translate-x-0 rtl:data-[state=checked]:-translate-x-4" />
      </SwitchPrimitive.Root>
      <div>
        <label htmlFor={id} className="text-sm font-medium">
          {label}
        </label>
        {hint ? <p className="text-xs text-muted-foreground">{hint}</p> : null}
      </div>
    </div>
  )
}

export type SelectOption = { value: string; label: ReactNode }

/** A choice among a few named values. */
export function SelectField<T extends FieldValues>({
  name,
  label,
  options,
  className,
  disabled,
  onValueChange,
}: Named<T> & {
  label: ReactNode
  options: readonly SelectOption[]
  className?: string
  disabled?: boolean
  /** Told after the field takes a new value, with the value it had before. */
  onValueChange?: (value: string, previous: string) => void
}) {
  const { t } = useTranslation()
  const {
    field: { ref, value, onChange, onBlur },
    fieldState,
  } = useController<T>({ name })
  const id = useId()
  const error = fieldState.error?.message
  return (
    <div className={cn('flex flex-col gap-1.5', className)}>
      <label htmlFor={id} className="text-sm font-medium">
        {label}
      </label>
      <SelectPrimitive.Root
        value={value as string}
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
          className={cn(inputClass, 'flex items-center justify-between gap-2 text-start')}
        >
          <SelectPrimitive.Value />
          <SelectPrimitive.Icon>
            <ChevronDownIcon className="size-4 opacity-60" />
          </SelectPrimitive.Icon>
        </SelectPrimitive.Trigger>
        <SelectPrimitive.Portal>
          <SelectPrimitive.Content
            position="popper"
            sideOffset={4}
            className="z-50 min-w-(--radix-select-trigger-width) overflow-hidden rounded-md border border-border bg-popover text-popover-foreground shadow-md"
          >
            <SelectPrimitive.Viewport className="p-1">
              {options.map((o) => (
                <SelectPrimitive.Item
                  key={o.value}
                  value={o.value}
                  className="relative flex cursor-default items-center rounded-sm py-1.5 ps-7 pe-2 text-sm outline-none select-none data-highlighted:bg-accent data-highlighted:text-accent-foreground"
                >
                  <SelectPrimitive.ItemIndicator className="absolute start-2">
                    <CheckIcon className="size-4" />
                  </SelectPrimitive.ItemIndicator>
                  <SelectPrimitive.ItemText>{o.label}</SelectPrimitive.ItemText>
                </SelectPrimitive.Item>
              ))}
            </SelectPrimitive.Viewport>
          </SelectPrimitive.Content>
        </SelectPrimitive.Portal>
      </SelectPrimitive.Root>
      {error ? <p className="text-xs text-destructive">{t(error)}</p> : null}
    </div>
  )
}
