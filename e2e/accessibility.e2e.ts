import AxeBuilder from '@axe-core/playwright'
import type { Page } from 'playwright-core'
import { beforeAll, describe, expect, it } from 'vitest'
import { serviceJourney, type SignedSession } from './journey'
import { DEMO_PASSWORD } from './service'

// Every built screen, checked by axe-core against WCAG 2.1 A and AA in both languages and both themes, against
// a real tavro-service and its demo business: no critical or serious violation anywhere.

type Listed<T> = { data: T[] }
type Combo = { language: 'en' | 'ar'; theme: 'light' | 'dark' }

const COMBOS: Combo[] = [
  { language: 'en', theme: 'light' },
  { language: 'en', theme: 'dark' },
  { language: 'ar', theme: 'light' },
  { language: 'ar', theme: 'dark' },
]

const locale = (language: Combo['language']) => (language === 'ar' ? 'ar-EG' : 'en-GB')

/** The violations that matter here, one line each: rule, impact and where. */
async function violations(page: Page, where: string): Promise<string[]> {
  // Transitions finished, so colours are the settled ones.
  await page.waitForTimeout(250)
  const result = await new AxeBuilder({ page })
    .withTags(['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'])
    // Toasts come and go on their own time; the notices are checked where they are built.
    .exclude('[data-sonner-toaster]')
    .analyze()
  return result.violations
    .filter((v) => v.impact === 'critical' || v.impact === 'serious')
    .flatMap((v) =>
      v.nodes.map(
        (n) =>
          `${where}: ${v.id} (${v.impact}) ${n.target.join(' ')} — ${n.failureSummary?.split('\n')[1]?.trim() ?? ''}`,
      ),
    )
}

describe('accessibility of every screen against tavro-service', () => {
  const { browser, service, api, login } = serviceJourney()
  let owner: SignedSession
  let teller: { id: string }
  let branch: { id: string }

  beforeAll(async () => {
    owner = await login('owner@demo.test')
    const users = await api<Listed<{ id: string; role: string }>>(owner, 'GET', '/users?per_page=100')
    teller = users.data.find((u) => u.role === 'teller')!
    const branches = await api<Listed<{ id: string }> | { id: string }[]>(owner, 'GET', '/branches')
    branch = (Array.isArray(branches) ? branches : branches.data)[0]!
  })

  // The screens and dialogs as the owner meets them, each with what shows it is ready.
  const screens: { name: string; path: () => string; ready: (page: Page) => Promise<void> }[] = [
    { name: 'dashboard', path: () => '/', ready: (p) => p.locator('#main h1').waitFor() },
    {
      name: 'branches',
      path: () => '/branches',
      ready: (p) => p.getByRole('table').getByRole('row').nth(1).waitFor(),
    },
    {
      name: 'branch dialog',
      path: () => `/branches?edit=${branch.id}`,
      ready: (p) => p.getByRole('dialog').locator('input').first().waitFor(),
    },
    {
      name: 'users',
      path: () => '/access/users',
      ready: (p) => p.getByRole('table').getByRole('row').nth(1).waitFor(),
    },
    {
      name: 'new user dialog',
      path: () => '/access/users?edit=new',
      ready: (p) => p.getByRole('dialog').locator('input').first().waitFor(),
    },
    {
      name: 'branch access dialog',
      path: () => `/access/users?branches=${teller.id}`,
      ready: (p) => p.getByRole('dialog').getByRole('switch').first().waitFor(),
    },
    {
      name: 'person access',
      path: () => `/access/users?access=${teller.id}`,
      ready: (p) => p.getByRole('radio').first().waitFor(),
    },
    {
      name: 'roles',
      path: () => '/access/roles',
      ready: (p) => p.getByRole('switch').first().waitFor(),
    },
    {
      name: 'new role dialog',
      path: () => '/access/roles?edit=new',
      ready: (p) => p.getByRole('dialog').locator('input').first().waitFor(),
    },
    {
      name: 'review',
      path: () => '/access/review',
      ready: (p) => p.locator('#main h1').waitFor(),
    },
    {
      name: 'waste log',
      path: () => '/inventory/waste',
      ready: (p) => p.locator('#main table').waitFor(),
    },
    {
      name: 'inventory today',
      path: () => '/inventory/today',
      ready: (p) => p.locator('#main table').waitFor(),
    },
    {
      name: 'menu items',
      path: () => '/menu/items',
      ready: (p) => p.getByTestId('item-card').first().waitFor(),
    },
    {
      name: 'menu add-ons',
      path: () => '/menu/items?tab=addons',
      ready: (p) => p.getByTestId('addon-card').first().waitFor(),
    },
    {
      name: 'menu categories',
      path: () => '/menu/items?tab=categories',
      ready: (p) => p.getByTestId('category-card').first().waitFor(),
    },
    {
      name: 'new menu item dialog',
      path: () => '/menu/items?edit=new',
      ready: (p) => p.getByRole('dialog').locator('input[type="checkbox"]').first().waitFor(),
    },
    {
      name: 'new add-on dialog',
      path: () => '/menu/items?tab=addons&edit=new',
      ready: (p) => p.getByRole('dialog').locator('input').first().waitFor(),
    },
  ]

  it.each(COMBOS.map((c) => [`${c.language} ${c.theme}`, c] as const))(
    'no critical or serious violation: %s',
    { timeout: 420_000 },
    async (_name, { language, theme }) => {
      const found: string[] = []
      const page = await browser.open('/login', {
        session: null,
        baseUrl: service().url,
        locale: locale(language),
        colorScheme: theme,
      })
      page.setDefaultTimeout(15_000)
      await page.locator('button[type="submit"]').waitFor()
      found.push(...(await violations(page, 'sign-in')))

      await page.getByLabel(/^(Email address|البريد الإلكتروني)/).fill('owner@demo.test')
      await page.getByLabel(/^(Password|كلمة المرور)$/).fill(DEMO_PASSWORD)
      await page.locator('button[type="submit"]').click()
      await page.waitForURL((url) => url.pathname === '/')
      expect(await page.evaluate(() => document.documentElement.lang)).toBe(language)

      for (const screen of screens) {
        await page.goto(`${service().url}${screen.path()}`)
        await screen.ready(page)
        found.push(...(await violations(page, screen.name)))
      }
      // The palette and the account menu, opened from the keyboard.
      await page.goto(`${service().url}/branches`)
      await page.locator('#main h1').waitFor()
      await page.keyboard.press('Control+k')
      await page.getByRole('dialog').getByRole('option').first().waitFor()
      found.push(...(await violations(page, 'palette')))
      await page.keyboard.press('Escape')

      expect(found).toEqual([])
    },
  )
})
