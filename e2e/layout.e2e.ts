import { describe, expect, it } from 'vitest'
import { chromiumPerFile } from './browser'

describe('layout journeys', () => {
  const browser = chromiumPerFile()

  it('Ctrl+K opens the command palette, which ranks the best match first and goes there by keyboard', async () => {
    const page = await browser.open('/')
    await page.getByRole('complementary', { name: 'Navigation' }).waitFor()
    await page.keyboard.press('Control+k')
    const input = page.getByPlaceholder('Search…')
    await input.waitFor()
    await input.fill('Branches')
    // "Branches" is the Branches page, not Branch setup; options are named by their label alone
    await page.getByRole('option').first().waitFor()
    expect(await page.getByRole('option').first().getAttribute('data-value')).toBe('/branches')
    await expect.poll(() => page.getByRole('option', { name: 'Branches', exact: true }).count()).toBe(1)
    await page.keyboard.press('Enter')
    await page.waitForURL((url) => url.pathname === '/branches')
    const heading = page.getByRole('heading', { name: 'Branches', level: 1 })
    await heading.waitFor()
    // the page's heading takes focus; the scope travels with the navigation
    await expect.poll(() => heading.evaluate((h) => h === document.activeElement)).toBe(true)
    expect(new URL(page.url()).searchParams.get('preset')).toBe('30d')
  })

  it('Ctrl+K again closes it; an unmatched search says so', async () => {
    const page = await browser.open('/')
    await page.getByRole('complementary', { name: 'Navigation' }).waitFor()
    await page.keyboard.press('Control+k')
    await page.getByPlaceholder('Search…').fill('zzzz')
    await page.getByText('No results found').waitFor()
    await page.keyboard.press('Control+k')
    await page.getByPlaceholder('Search…').waitFor({ state: 'detached' })
  })

  it('switching to Arabic mirrors the layout and keeps the choice across a reload', async () => {
    const page = await browser.open('/')
    await page.getByRole('button', { name: 'Switch language' }).click()
    await page.getByRole('link', { name: 'لوحة التحكم' }).first().waitFor()
    expect(await page.evaluate(() => [document.documentElement.lang, document.documentElement.dir])).toEqual([
      'ar',
      'rtl',
    ])
    await page.reload()
    await page.getByRole('link', { name: 'لوحة التحكم' }).first().waitFor()
    const box = await page.getByRole('complementary').boundingBox()
    expect(box!.x).toBeGreaterThan(600) // the sidebar sits on the right
  })

  it('on a narrow screen the sidebar opens as a sheet and closes when an entry is chosen', async () => {
    const page = await browser.open('/settings', { width: 500 })
    await page.getByRole('button', { name: 'Toggle sidebar' }).click()
    const sheet = page.getByRole('dialog')
    await sheet.getByRole('link', { name: 'Dashboard' }).click()
    await page.waitForURL((url) => url.pathname === '/')
    await sheet.waitFor({ state: 'detached' })
  })
})
