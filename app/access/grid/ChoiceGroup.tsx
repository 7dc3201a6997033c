import type { ReactNode } from 'react'
import { cn } from '@/app/ui/cn'

export type ChoiceOption<V extends string> = { value: V; label: ReactNode; tone?: 'allow' | 'deny' | 'off' }

export type ChoiceGroupProps<V extends string> = {
  /** The accessible name, usually the row's label. */
  label: string
  value: V
  options: readonly ChoiceOption<V>[]
  disabled?: boolean
  /** Sending the last choice: the buttons keep the focus, say so, and refuse another choice. */
  busy?: boolean
  onChange: (value: V) => void
}

/** A small segmented choice of one among a few (Hidden / Ask a manager, Role / Allow / Deny). */
export function ChoiceGroup<V extends string>({
  label,
  value,
  options,
  disabled,
  busy,
  onChange,
}: ChoiceGroupProps<V>) {
  return (
    <div
      role="radiogroup"
      aria-label={label}
      aria-disabled={disabled || busy || undefined}
      aria-busy={busy || undefined}
      className="inline-flex rounded-md border border-border bg-background p-0.5"
    >
      {options.map((option) => {
        const checked = option.value === value
        return (
          <button
            key={option.value}
            type="button"
            role="radio"
            aria-checked={checked}
            disabled={disabled}
            aria-disabled={busy || undefined}
            onClick={() => (checked || busy ? undefined : onChange(option.value))}
            className={cn(
              'rounded px-2.5 py-1 text-xs font-medium whitespace-nowrap outline-none focus-visible:ring-2 focus-visible:ring-ring disabled:cursor-not-allowed disabled:opacity-50',
              checked
                ? option.tone === 'deny'
                  ? 'bg-destructive-fill text-white'
                  : option.tone === 'allow'
                    ? 'bg-emerald-700 text-white'
                    : option.tone === 'off'
                      ? 'bg-muted-foreground/20 text-foreground'
                      : 'bg-primary text-primary-foreground'
                : 'text-muted-foreground hover:bg-accent',
            )}
          >
            {option.label}
          </button>
        )
      })}
    </div>
  )
}
