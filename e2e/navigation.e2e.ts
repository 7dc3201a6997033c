import { describe, expect, it } from 'vitest'
import { chromiumPerFile } from './browser'

describe('navigation journeys', () => {
  const browser = chromiumPerFile()

  it('an old users address lands on the access users screen keeping edit and branches', async () => {
    const page = await browser.open('/users?edit=x&branches=y')
    await page.waitForURL((url) => url.pathname === '/access/users')
    const url = new URL(page.url())
    expect(url.searchParams.get('edit')).toBe('x')
    expect(url.searchParams.get('branches')).toBe('y')
    // `edit` opens the account dialog over the Users screen, which hides the page from the accessibility tree.
    await page.getByRole('dialog', { name: 'Edit User' }).waitFor()
    await page.getByRole('heading', { name: 'Users', exact: true, includeHidden: true }).waitFor()
  })

  it('an unknown path shows the not-found page', async () => {
    const page = await browser.open('/no/such/page')
    await page.getByRole('heading', { name: 'Page not found' }).waitFor()
    expect(await page.getByRole('link', { name: 'Back to the dashboard' }).count()).toBe(1)
  })

  it('an unknown path in Arabic shows the Arabic not-found page, right to left', async () => {
    const page = await browser.open('/no/such/page?lang=ar')
    await page.getByRole('heading', { name: 'الصفحة غير موجودة' }).waitFor()
    expect(await page.evaluate(() => document.documentElement.dir)).toBe('rtl')
  })
})
