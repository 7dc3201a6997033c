import { useState } from 'react'
import { inputClass } from '@/app/ui/form'
import { cn } from '@/app/ui/cn'

export type InlineEditProps = {
  /** The value as the field is edited (a price in pounds as text). */
  value: string
  /** What the card shows when not editing. */
  display: string
  label: string
  disabled?: boolean
  ltr?: boolean
  className?: string
  /** Called with the committed text when it differs from `value`; answers false to drop it. */
  onCommit: (text: string) => void
}

/** A card field that turns into an input on click: Enter or leaving commits, Escape cancels. */
export function InlineEdit({ value, display, label, disabled, ltr, className, onCommit }: InlineEditProps) {
  const [editing, setEditing] = useState(false)
  const [text, setText] = useState(value)
  if (disabled) return <span className={className}>{display}</span>
  if (!editing)
    return (
      <button
        type="button"
        className={cn('rounded text-start hover:bg-accent', className)}
        aria-label={label}
        onClick={() => {
          setText(value)
          setEditing(true)
        }}
      >
        {display}
      </button>
    )
  const commit = () => {
    setEditing(false)
    if (text.trim() !== value.trim()) onCommit(text.trim())
  }
  return (
    <input
      autoFocus
      aria-label={label}
      dir={ltr ? 'ltr' : undefined}
      className={cn(inputClass, 'h-8')}
      value={text}
      onChange={(e) => setText(e.target.value)}
      onBlur={commit}
      onKeyDown={(e) => {
        if (e.key === 'Enter') {
          e.preventDefault()
          commit()
        } else if (e.key === 'Escape') {
          e.preventDefault()
          e.stopPropagation()
          setEditing(false)
        }
      }}
    />
  )
}
