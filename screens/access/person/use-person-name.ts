import { useQueryClient } from '@tanstack/react-query'
import { keyHasPrefix } from '@/app/query-client'

type Named = { id?: unknown; name?: unknown }

function findIn(value: unknown, userId: string): string | undefined {
  const rows = Array.isArray(value)
    ? value
    : value && typeof value === 'object' && Array.isArray((value as { data?: unknown }).data)
      ? (value as { data: unknown[] }).data
      : [value]
  for (const row of rows as Named[]) {
    if (row && row.id === userId && typeof row.name === 'string') return row.name
  }
  return undefined
}

/**
 * The person's name from the staff accounts already loaded (the Users list this screen is opened from), so the
 * title can name them without another request.
 */
export function usePersonName(userId: string): string | undefined {
  const queryClient = useQueryClient()
  const answers = queryClient.getQueriesData({ predicate: (q) => keyHasPrefix(q.queryKey, ['/users']) })
  for (const [, data] of answers) {
    const name = findIn(data, userId)
    if (name) return name
  }
  return undefined
}
