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

  return { browser, service, signedIn }
}
