import { chromium, type Browser, type Page } from 'playwright-core'
import { afterAll, beforeAll, inject } from 'vitest'

export const CHROMIUM = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium'

/** One headless Chromium per journey file; each test opens its own page. */
export function useBrowser() {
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
  return {
    baseUrl: () => inject('baseUrl'),
    async open(pathAndSearch: string, options: { locale?: string; width?: number } = {}): Promise<Page> {
      const context = await browser.newContext({
        locale: options.locale ?? 'en-GB',
        viewport: { width: options.width ?? 1280, height: 800 },
      })
      const page = await context.newPage()
      const errors: string[] = []
      page.on('pageerror', (e) => errors.push(String(e)))
      await page.goto(inject('baseUrl') + pathAndSearch)
      return page
    },
  }
}
