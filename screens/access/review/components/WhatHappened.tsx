import { AlertTriangleIcon, InfoIcon, OctagonAlertIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import type { AccessFlag } from '@/app/api/generated/model'
import { cn } from '@/app/ui/cn'
import { whatHappened, type FlagTone } from '../flag-messages'

const TONES: Record<FlagTone, string> = {
  info: 'bg-sky-50 text-sky-800 ring-sky-200 dark:bg-sky-950/50 dark:text-sky-300 dark:ring-sky-900',
  warning:
    'bg-amber-50 text-amber-900 ring-amber-200 dark:bg-amber-950/50 dark:text-amber-300 dark:ring-amber-900',
  danger: 'bg-red-50 text-red-800 ring-red-200 dark:bg-red-950/50 dark:text-red-300 dark:ring-red-900',
  neutral: 'bg-muted text-muted-foreground ring-border',
}

const ICONS = { info: InfoIcon, warning: AlertTriangleIcon, danger: OctagonAlertIcon, neutral: InfoIcon }

export type WhatHappenedProps = { flag: Pick<AccessFlag, 'reason' | 'capability'> }

/** The flag's message, coloured by how much it matters. */
export function WhatHappened({ flag }: WhatHappenedProps) {
  const { t } = useTranslation()
  const message = whatHappened(flag)
  const Icon = ICONS[message.tone]
  return (
    <span
      data-tone={message.tone}
      className={cn(
        'inline-flex max-w-md items-start gap-1.5 rounded-md px-2 py-1 text-xs leading-snug ring-1 ring-inset',
        TONES[message.tone],
      )}
    >
      <Icon aria-hidden className="mt-px size-3.5 shrink-0" />
      <span>{message.raw ?? t(message.key)}</span>
    </span>
  )
}
