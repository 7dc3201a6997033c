import { Skeleton } from '@/app/ui/skeleton'

/** Shown while a screen's code or first data loads. */
export function PagePending() {
  return (
    <div className="flex flex-col gap-4 p-1" aria-busy="true">
      <Skeleton className="h-8 w-56" />
      <Skeleton className="h-4 w-80" />
      <div className="mt-4 flex flex-col gap-2">
        {Array.from({ length: 6 }, (_, i) => (
          <Skeleton key={i} className="h-10 w-full" />
        ))}
      </div>
    </div>
  )
}
