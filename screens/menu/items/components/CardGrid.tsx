import type { ReactNode } from 'react'
import { Skeleton } from '@/app/ui/skeleton'

export type CardGridProps = {
  isPending: boolean
  /** The empty state's text when there is nothing to show, else null. */
  empty: string | null
  children: ReactNode
}

/** One to four columns of cards; eight placeholders while loading, the empty state's text when none. */
export function CardGrid({ isPending, empty, children }: CardGridProps) {
  if (isPending)
    return (
      <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4" aria-busy>
        {Array.from({ length: 8 }, (_, i) => (
          <Skeleton key={i} className="h-36 w-full" />
        ))}
      </div>
    )
  if (empty)
    return (
      <p className="rounded-lg border border-dashed p-8 text-center text-sm text-muted-foreground">{empty}</p>
    )
  return <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4">{children}</div>
}
