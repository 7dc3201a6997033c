import { QueryClientProvider } from '@tanstack/react-query'
import { RouterProvider, createMemoryHistory } from '@tanstack/react-router'
import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { expect } from 'vitest'
import { fakeApi, type FakeRoutes } from '@/app/api/testing'
import { ConfirmProvider } from '@/app/components/confirm-dialog'
import { initI18n } from '@/app/i18n'
import { createQueryClient } from '@/app/query-client'
import { createAppRouter } from '@/app/router'
import type { CurrentUser } from '@/app/session/current-user'
import type { Language } from '@/app/preferences/app-preferences'
import { signIn, signOut, startSession } from '@/app/session/session'
import { TooltipProvider } from '@/app/ui/tooltip'

export const TEST_OWNER: CurrentUser = {
  id: 'u-owner',
  name: 'Mona Owner',
  email: 'owner@example.test',
  role: 'org_admin',
  org_id: 'org-1',
  branch_id: null,
}

/** A three-part token whose payload carries `exp` (seconds); the signature is not checked here. */
/** A branch of TEST_OWNER's business as the places list answers it: Zamalek, days from midnight in Cairo. */
export const TEST_BRANCH = {
  id: 'b1',
  org_id: TEST_OWNER.org_id!,
  kind: 'branch',
  name: 'Zamalek',
  is_active: true,
  timezone: 'Africa/Cairo',
  day_starts_at: '00:00',
  day_starts_from: null,
  previous_day_starts_at: '00:00',
}

export function testToken(expSeconds: number = Math.floor(Date.now() / 1000) + 3600): string {
  const payload = btoa(JSON.stringify({ sub: 'u', exp: expSeconds }))
    .replace(/=+$/, '')
    .replace(/\+/g, '-')
    .replace(/\//g, '_')
  return `eyJhbGciOiJIUzI1NiJ9.${payload}.c2ln`
}

const DEFAULT_ROUTES: FakeRoutes = {
  'GET /branches': { status: 200, data: [] },
  'GET /orgs': { status: 200, data: { data: [], total: 0, total_pages: 0 } },
}

export type RenderAppOptions = {
  /** The signed-in user (default: an organisation owner); null renders signed out. */
  user?: CurrentUser | null
  /** Service answers by "METHOD /path", on top of empty branch and organisation lists. */
  routes?: FakeRoutes
  /** The interface language (default English). */
  language?: Language
}

/** Renders the whole application at an address, as the start-up mounts it. */
export async function renderApp(address: string, options: RenderAppOptions = {}) {
  initI18n(options.language ?? 'en')
  startSession()
  const requests = fakeApi({ ...DEFAULT_ROUTES, ...options.routes })
  const user = options.user === undefined ? TEST_OWNER : options.user
  if (user) signIn(testToken(), user)
  else signOut()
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
  return { ...utils, router, queryClient, requests }
}

/** Opens a select (a Radix combobox) as a person would and reads its options; Escape closes it again. */
export async function selectOptions(trigger: HTMLElement): Promise<string[]> {
  await userEvent.click(trigger)
  const listbox = await screen.findByRole('listbox')
  const options = within(listbox)
    .getAllByRole('option')
    .map((o) => o.textContent ?? '')
  await userEvent.keyboard('{Escape}')
  await waitFor(() => expect(screen.queryByRole('listbox')).toBeNull())
  return options
}

/** Opens a select and clicks the option with this name. */
export async function chooseOption(trigger: HTMLElement, name: string): Promise<void> {
  await userEvent.click(trigger)
  const listbox = await screen.findByRole('listbox')
  await userEvent.click(within(listbox).getByRole('option', { name }))
  await waitFor(() => expect(screen.queryByRole('listbox')).toBeNull())
}
