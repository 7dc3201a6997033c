import { QueryClientProvider } from '@tanstack/react-query'
import { RouterProvider, createMemoryHistory } from '@tanstack/react-router'
import { render } from '@testing-library/react'
import { ConfirmProvider } from '@/app/components/confirm-dialog'
import { initI18n } from '@/app/i18n'
import { createQueryClient } from '@/app/query-client'
import { createAppRouter } from '@/app/router'
import { TooltipProvider } from '@/app/ui/tooltip'

/** Renders the whole application at an address, as the start-up mounts it. */
export async function renderApp(address: string) {
  initI18n('en')
  const queryClient = createQueryClient()
  const router = createAppRouter(queryClient)
  router.update({ ...router.options, history: createMemoryHistory({ initialEntries: [address] }) })
  await router.load()
  const utils = render(
    <QueryClientProvider client={queryClient}>
      <TooltipProvider delayDuration={200}>
        <ConfirmProvider>
          <RouterProvider router={router} />
        </ConfirmProvider>
      </TooltipProvider>
    </QueryClientProvider>,
  )
  return { ...utils, router, queryClient }
}
