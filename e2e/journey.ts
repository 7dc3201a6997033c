import type { Page } from 'playwright-core'
import { afterAll, beforeAll } from 'vitest'
import { chromiumPerFile } from './browser'
import { DEMO_PASSWORD, startService, type RunningService } from './service'

// A journey file against a real tavro-service: one service per file (seeded, or empty), one Chromium, and signing
// in through the sign-in form as a person would. A missing service binary fails the file; nothing is skipped.

export type SignInOptions = {
  email?: string
  password?: string
  /** The browser's language: the page follows it ("ar-EG" reads Arabic, right to left). */
  locale?: string
  width?: number
  height?: number
}

export type SignedSession = {
  token: string
  user: {
    id: string
    name: string
    email: string
    role: string
    org_id: string | null
    branch_id: string | null
  }
}

export function serviceJourney(options: { empty?: boolean } = {}) {
  const browser = chromiumPerFile()
  let running: RunningService | undefined
  beforeAll(async () => {
    running = await startService(options)
  })
  afterAll(async () => {
    await running?.stop()
  })
  const service = (): RunningService => {
    if (!running) throw new Error('the service has not started')
    return running
  }

  /** A new page, signed in through the form, once it has left the sign-in page. */
  async function signedIn({
    email = 'owner@demo.test',
    password = DEMO_PASSWORD,
    locale = 'en-GB',
    width,
    height,
  }: SignInOptions = {}): Promise<Page> {
    const page = await browser.open('/login', {
      session: null,
      baseUrl: service().url,
      locale,
      width,
      height,
    })
    await page.locator('input[autocomplete="username"]').fill(email)
    await page.locator('input[autocomplete="current-password"]').fill(password)
    await page.locator('button[type="submit"]').click()
    await page.waitForURL((url) => url.pathname !== '/login')
    return page
  }

  /** A call to the service as someone (a session from `login`, or nobody), the way another device would make it. */
  async function api<T>(
    who: { token: string } | null,
    method: string,
    route: string,
    body?: unknown,
  ): Promise<T> {
    const response = await fetch(`${service().url}/api${route}`, {
      method,
      headers: {
        'Content-Type': 'application/json',
        ...(who ? { Authorization: `Bearer ${who.token}` } : {}),
      },
      body: body === undefined ? undefined : JSON.stringify(body),
    })
    const text = await response.text()
    if (!response.ok) throw new Error(`${method} ${route}: ${response.status} ${text}`)
    return (text ? JSON.parse(text) : null) as T
  }

  /** A session of one's own, as the sign-in operation answers it. */
  const login = (email: string, password = DEMO_PASSWORD) =>
    api<SignedSession>(null, 'POST', '/auth/login', { email, password })

  /** A call with the session the page signed in with. */
  async function pageApi<T>(
    page: Page,
    route: string,
    init: { method?: string; body?: unknown } = {},
  ): Promise<T> {
    const token = await page.evaluate(
      () => JSON.parse(localStorage.getItem('tavro.auth')!).state.token as string,
    )
    return api<T>({ token }, init.method ?? 'GET', route, init.body)
  }

  return { browser, service, signedIn, api, login, pageApi }
}
