import { QueryClient } from '@tanstack/react-query'
import { onOrganisationSwitch } from '@/app/preferences/app-preferences'

// One cache of server answers, keyed by request path and parameters. Answers stay fresh for 30 s (so
// moving between screens does not refetch) and are dropped 5 minutes after their last use.
export function createQueryClient() {
  return new QueryClient({
    defaultOptions: {
      queries: { staleTime: 30_000, gcTime: 5 * 60_000, retry: 1, refetchOnWindowFocus: false },
    },
  })
}

export const queryClient = createQueryClient()

// Switching from one organisation to another must never show the previous one's data.
onOrganisationSwitch(() => queryClient.clear())
