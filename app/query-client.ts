import {
  MutationCache,
  QueryCache,
  QueryClient,
  type Mutation,
  type Query,
  type QueryKey,
} from '@tanstack/react-query'
import axios from 'axios'
import i18next from 'i18next'
import { toast } from 'sonner'
import { getErrorMessage, isRateLimited, isStaleRefusal, type ErrorContext } from '@/app/api/errors'
import { notify } from '@/app/components/notify'
import { onOrganisationSwitch } from '@/app/preferences/app-preferences'

// One cache of server answers, keyed by `[path with identifiers filled, params?]`. Answers stay fresh
// for 30 s (so moving between screens does not refetch) and are dropped 5 minutes after their last use.

const NEVER_RETRIED = new Set([401, 403, 404, 422])

function statusOf(error: unknown): number | undefined {
  return axios.isAxiosError(error) ? error.response?.status : undefined
}

/** Whether a read is tried again after `failureCount` earlier failures (0 after the first). */
export function shouldRetry(failureCount: number, error: unknown): boolean {
  if (axios.isCancel(error)) return false
  const status = statusOf(error)
  if (status !== undefined && NEVER_RETRIED.has(status)) return false
  if (status === 429) return failureCount < 3
  return failureCount < 1
}

/** The wait before the next try: 2, 4, 8 s for rate limits; otherwise doubling from 1 s, at most 30 s. */
export function retryDelay(failureCount: number, error: unknown): number {
  if (statusOf(error) === 429) return 2000 * 2 ** failureCount
  return Math.min(1000 * 2 ** failureCount, 30_000)
}

function pathOfKey(key: QueryKey): string | undefined {
  return typeof key[0] === 'string' ? key[0] : undefined
}

/** Whether a key's path starts with one of the prefixes. */
export function keyHasPrefix(key: QueryKey, prefixes: readonly string[]): boolean {
  const path = pathOfKey(key)
  return path !== undefined && prefixes.some((prefix) => path.startsWith(prefix))
}

const isStaffKey = (key: QueryKey) => {
  const path = pathOfKey(key)
  return path === '/staff' || (path?.startsWith('/staff/') ?? false)
}

/** A failed background refresh of staff data that is already shown: one notification, replaced in place. */
export function notifyStaffRefreshFailure(error: unknown, query: Query<unknown, unknown, unknown, QueryKey>) {
  if (!isStaffKey(query.queryKey) || query.state.data === undefined) return
  if (axios.isCancel(error)) return
  toast.error(getErrorMessage(error), {
    id: isRateLimited(error) ? 'pelto-refresh-429' : 'pelto-refresh-failed',
  })
}

/**
 * What a mutation declares instead of writing its own success and failure handling: the path prefixes
 * its success can change, the text shown on success, and the context of its failure message.
 */
export type MutationMeta = ErrorContext & {
  /** Path prefixes refreshed after success, and after a stale refusal. */
  invalidates?: readonly string[]
  /** Translation key of the success notification. */
  successKey?: string
  /** The caller shows its own failure (a row given back in a grid, a field marked in a form). */
  quietError?: boolean
}

declare module '@tanstack/react-query' {
  interface Register {
    mutationMeta: MutationMeta
  }
}

type AnyMutation = Mutation<unknown, unknown, unknown, unknown>

/**
 * Every write's follow-up in one place: refresh what it changed and say so; on failure, one message in
 * the user's language. A stale refusal (someone changed the record first) is not an error to fix: the
 * screen's data is refreshed and the message says what happened.
 */
export function createMutationCache(getClient: () => QueryClient) {
  return new MutationCache({
    onSuccess: async (_data, _variables, _context, mutation: AnyMutation) => {
      const meta = mutation.meta ?? {}
      if (meta.successKey) notify.success(i18next.t(meta.successKey))
      if (meta.invalidates?.length) await invalidatePath(getClient(), ...meta.invalidates)
    },
    onError: (error, _variables, _context, mutation: AnyMutation) => {
      if (axios.isCancel(error)) return
      const meta = mutation.meta ?? {}
      if (isStaleRefusal(error)) {
        toast.info(getErrorMessage(error, meta))
        if (meta.invalidates?.length) void invalidatePath(getClient(), ...meta.invalidates)
        return
      }
      if (meta.quietError) return
      notify.error(getErrorMessage(error, meta))
    },
  })
}

export function createQueryClient() {
  const client: QueryClient = new QueryClient({
    queryCache: new QueryCache({ onError: notifyStaffRefreshFailure }),
    mutationCache: createMutationCache(() => client),
    defaultOptions: {
      queries: {
        staleTime: 30_000,
        gcTime: 5 * 60_000,
        refetchOnWindowFocus: false,
        retry: shouldRetry,
        retryDelay,
      },
      mutations: { retry: false },
    },
  })
  return client
}

/** Marks stale (and refetches when shown) every cached answer whose path starts with a prefix. */
export function invalidatePath(client: QueryClient, ...prefixes: string[]) {
  return client.invalidateQueries({ predicate: (query) => keyHasPrefix(query.queryKey, prefixes) })
}

/** Fetches a read into the cache ahead of use (navigation intent, the next page of a table). */
export function prefetch(client: QueryClient, options: Parameters<QueryClient['prefetchQuery']>[0]) {
  return client.prefetchQuery(options)
}

/** Discards every cached answer and refetches what is shown (the organisation changed). */
export function resetAll(client: QueryClient) {
  return client.resetQueries()
}

/** Empties the cache (sign-out). */
export function clearAll(client: QueryClient) {
  client.clear()
}

export const queryClient = createQueryClient()

// Switching from one organisation to another must never show the previous one's data.
onOrganisationSwitch(() => void resetAll(queryClient))
