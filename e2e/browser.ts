import { chromium, type Browser, type Page } from 'playwright-core'
import { afterAll, afterEach, beforeAll, expect, inject } from 'vitest'

export const CHROMIUM = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium'

export type StoredSession = {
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

/** A session for journeys about the frame itself; its token is not checked by the static server. */
export const FRAME_SESSION: StoredSession = {
  token: 'e2e.frame.session',
  user: {
    id: 'e2e-owner',
    name: 'Frame Owner',
    email: 'owner@e2e.test',
    role: 'org_admin',
    org_id: 'e2e-org',
    branch_id: null,
  },
}

/** One headless Chromium per journey file; each test opens its own page. */
export function chromiumPerFile() {
  let browser: Browser
  beforeAll(async () => {
    browser = await chromium.launch({
      executablePath: CHROMIUM,
      args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking'],
    })
  })
  afterAll(async () => {
    await browser?.close()
  })
  // Every uncaught error of a page a journey opened fails that journey.
  let errors: string[] = []
  afterEach(() => {
    const seen = errors
    errors = []
    expect(seen, 'uncaught page errors').toEqual([])
  })
  return {
    baseUrl: () => inject('baseUrl'),
    async open(
      pathAndSearch: string,
      options: {
        locale?: string
        width?: number
        height?: number
        colorScheme?: 'light' | 'dark'
        session?: StoredSession | null
        baseUrl?: string
      } = {},
    ): Promise<Page> {
      const context = await browser.newContext({
        locale: options.locale ?? 'en-GB',
        viewport: { width: options.width ?? 1280, height: options.height ?? 800 },
        colorScheme: options.colorScheme ?? 'light',
      })
      // Journeys that are not about signing in start with a stored session (the frame's screens need
      // one); `session: null` starts signed out.
      const session = options.session === undefined ? FRAME_SESSION : options.session
      if (session === FRAME_SESSION) {
        // The frame's journeys need no business data: the service is answered "not found" here, so
        // they run against the bare web build as well as against a running service.
        await context.route(/\/api\//, (route) =>
          route.fulfill({ status: 404, json: { code: 'NOT_FOUND', error: 'Not found: e2e frame journey' } }),
        )
      }
      if (session) {
        await context.addInitScript(
          (record) => {
            if (!localStorage.getItem('tavro.auth')) localStorage.setItem('tavro.auth', record)
          },
          JSON.stringify({ state: session, version: 1 }),
        )
      }
      const page = await context.newPage()
      page.on('pageerror', (e) => errors.push(String(e)))
      await page.goto((options.baseUrl ?? inject('baseUrl')) + pathAndSearch)
      return page
    },
  }
}
