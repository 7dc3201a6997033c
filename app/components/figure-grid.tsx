import type { ReactNode } from 'react'
import { useFormat } from '@/app/format'
import { Skeleton } from '@/app/ui/skeleton'

export type Figure = { key: string; label: ReactNode; value: number }

export type FigureGridProps = {
  /** Undefined while the figures load: each shows a placeholder. */
  figures: readonly Figure[] | undefined
  /** How many placeholders to show while loading. */
  count?: number
}

/** A strip of headline counts above a list. */
export function FigureGrid({ figures, count = 4 }: FigureGridProps) {
  const format = useFormat()
  const cells = figures ?? Array.from({ length: count }, (): Figure | undefined => undefined)
  return (
    <dl className="grid grid-cols-2 gap-3 md:grid-cols-4">
      {cells.map((figure, i) => (
        <div
          key={figure?.key ?? i}
          data-slot="figure"
          className="rounded-lg border border-border bg-card p-4"
        >
          <dt className="text-sm text-muted-foreground">
            {figure?.label ?? <Skeleton className="h-4 w-20" />}
          </dt>
          <dd className="mt-1 text-2xl font-semibold tabular-nums">
            {figure ? format.number(figure.value) : <Skeleton className="h-8 w-12" />}
          </dd>
        </div>
      ))}
    </dl>
  )
}
