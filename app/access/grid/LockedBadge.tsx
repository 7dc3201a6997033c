import { LockIcon } from 'lucide-react'
import type { ReactNode } from 'react'

/** A state that cannot be changed here ("Always on", "Owner"). */
export function LockedBadge({ children }: { children: ReactNode }) {
  return (
    <span className="inline-flex items-center gap-1 rounded-full border border-border bg-muted px-2 py-0.5 text-xs font-medium text-muted-foreground">
      <LockIcon className="size-3" aria-hidden />
      {children}
    </span>
  )
}
