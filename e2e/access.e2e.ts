import path from 'node:path'
import type { Page } from 'playwright-core'
import { describe, expect, it } from 'vitest'
import { serviceJourney } from './journey'

// Access control end to end against a real tavro-service and its demo business: what a cashier may see, a
// capability given to a custom role reaching a person who holds it, and a bulk review that finds some flags
// already reviewed by someone else.

const SCREENSHOTS = process.env.TAVRO_E2E_SCREENSHOTS

type Flag = { id: string; reviewed_at: string | null }
type FlagPage = { data: Flag[]; total: number; total_pages: number }
type Role = { id: string; name_en: string; kind: string }

describe('access journeys against tavro-service', () => {
  const { service, signedIn: signIn, api, login } = serviceJourney()

  /** A call to the service as someone, the way another device would make it. */
  const signedIn = (email: string, locale = 'en-GB') => signIn({ email, locale })

  const navigation = (page: Page) => page.getByRole('complementary', { name: 'Navigation' })
  const navLinkTo = (page: Page, to: string) => navigation(page).locator(`a[href^="${to}"]`)

  it('a cashier sees only the entries their capabilities allow, and the restricted panel on Roles & Permissions', async () => {
    const page = await signedIn('teller@demo.test')
    await navLinkTo(page, '/orders').first().waitFor()
    // Held by a cashier: orders and their report. Not held: staff accounts and permissions, payroll, stock.
    expect(await navLinkTo(page, '/reports/operations').count()).toBe(1)
    for (const to of [
      '/access/users',
      '/staff/payroll',
      '/reports/inventory',
      '/reports/legal',
      '/inventory/today',
    ])
      expect(await navLinkTo(page, to).count(), to).toBe(0)

    await page.goto(`${service().url}/access/roles`)
    await page.getByText('Not available on this account').waitFor()
    await page.getByText('Only people who can see permissions can open this page.').waitFor()
    expect(await page.getByRole('heading', { name: 'Roles & Permissions' }).count()).toBe(1)
    expect(await page.getByRole('navigation', { name: 'Access area' }).count()).toBe(0)
    await page.context().close()
  })

  it('a capability given to a custom role on Roles & Permissions reaches the person who holds the role', async () => {
    const owner = await login('owner@demo.test')
    const teller = await login('teller@demo.test')
    const orgQuery = owner.user.org_id ? `?org_id=${owner.user.org_id}` : ''
    const roles = await api<Role[]>(owner, 'GET', `/authz/roles${orgQuery}`)
    const senior = roles.find((r) => r.name_en === 'Senior cashier')!
    expect(senior).toBeDefined()
    // The cashier holds the custom role besides their own, at every branch they work at.
    await api(owner, 'PUT', `/authz/users/${teller.user.id}/assignments`, {
      assignments: [{ role_id: senior.id, all_branches: true, branch_ids: [] }],
    })
    const before = await api<{ capabilities: string[] }>(teller, 'GET', '/authz/me')
    expect(before.capabilities).not.toContain('inventory.read')

    // The owner switches "See stock" on for the role.
    const page = await signedIn('owner@demo.test')
    await page.goto(`${service().url}/access/roles`)
    await page.getByRole('button', { name: /^Senior cashier/ }).click()
    await page.getByRole('heading', { name: 'Senior cashier', level: 2 }).waitFor()
    const seeStock = page.getByRole('switch', { name: 'See stock', exact: true })
    expect(await seeStock.getAttribute('aria-checked')).toBe('false')
    await seeStock.click()
    await expect.poll(() => seeStock.getAttribute('aria-checked')).toBe('true')
    await expect.poll(() => seeStock.isEnabled()).toBe(true)
    await page.context().close()

    // The cashier now holds it, and their navigation shows what it opens.
    const after = await api<{ capabilities: string[] }>(teller, 'GET', '/authz/me')
    expect(after.capabilities).toContain('inventory.read')
    const tellerPage = await signedIn('teller@demo.test')
    await navLinkTo(tellerPage, '/reports/inventory').waitFor()
    await tellerPage.context().close()
  })

  it('a bulk review where one flag was reviewed elsewhere meanwhile shows the partial message', async () => {
    const owner = await login('owner@demo.test')
    const orgQuery = owner.user.org_id ? `&org_id=${owner.user.org_id}` : ''
    const open = await api<FlagPage>(owner, 'GET', `/authz/flags?page=1&per_page=20${orgQuery}`)
    expect(open.data.length).toBeGreaterThan(2)

    // The Arabic reading first, while every seeded flag is still open.
    const arabic = await signedIn('owner@demo.test', 'ar-EG')
    await arabic.goto(`${service().url}/access/review`)
    await arabic.getByRole('heading', { name: 'المراجعة', level: 1 }).waitFor()
    await arabic.getByText('مشروب موظف سُجّل دون اتصال بينما كانت مشروبات الموظفين متوقفة في الفرع').waitFor()
    expect(await arabic.evaluate(() => document.documentElement.dir)).toBe('rtl')
    if (SCREENSHOTS)
      await arabic.screenshot({ path: path.join(SCREENSHOTS, 'access-review-ar.png'), fullPage: true })
    await arabic.context().close()

    const page = await signedIn('owner@demo.test')
    await page.goto(`${service().url}/access/review`)
    const table = page.getByRole('table', { name: 'Flagged acts' })
    await table.getByText('Staff drink rung offline while staff drinks were off at the branch').waitFor()
    await page
      .getByRole('navigation', { name: 'Access area' })
      .getByRole('link', { name: 'Review' })
      .waitFor()
    await page.getByRole('checkbox', { name: 'Select all shown' }).check()
    const count = open.data.length
    const bar = page.getByRole('form', { name: `${count} selected` })
    await bar.getByRole('textbox', { name: 'Note (optional)' }).fill('Checked with the shift lead')
    if (SCREENSHOTS)
      await page.screenshot({ path: path.join(SCREENSHOTS, 'access-review-en.png'), fullPage: true })

    // Someone else reviews one of them from another device before this reviewer sends.
    const taken = open.data[1]!
    await api(owner, 'POST', `/authz/flags/${taken.id}/review`)
    await bar.getByRole('button', { name: `Mark ${count} reviewed` }).click()

    const alert = page.getByRole('alert').filter({ hasText: 'could not be resolved' })
    await alert.waitFor()
    expect(await alert.textContent()).toContain(`Resolved ${count - 1}, 1 could not be resolved`)
    await alert.getByText(`#${taken.id}: already reviewed`).waitFor()
    // The selection and the note are cleared; everything on the page was reviewed.
    expect(await page.getByRole('form', { name: /selected/ }).count()).toBe(0)
    if (open.total <= 20) await page.getByText('Nothing to review').waitFor()
    if (SCREENSHOTS)
      await page.screenshot({ path: path.join(SCREENSHOTS, 'access-review-partial-en.png'), fullPage: true })

    // With the reviewed ones shown, each carries the badge.
    await page.getByRole('switch', { name: 'Show reviewed' }).click()
    await table.getByText('Reviewed', { exact: true }).first().waitFor()
    const after = await api<FlagPage>(owner, 'GET', `/authz/flags?page=1&per_page=20${orgQuery}`)
    expect(after.total).toBe(Math.max(0, open.total - count))
    await page.context().close()
  })
})
