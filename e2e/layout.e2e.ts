import { describe, expect, it } from 'vitest'
import { useBrowser } from './browser'

describe('layout journeys', () => {
  const browser = useBrowser()

  it('Ctrl+K opens the command palette, which finds a page by label and goes there', async () => {
    const page = await browser.open('/')
    await page.getByRole('complementary', { name: 'Navigation' }).waitFor()
    await page.keyboard.press('Control+k')
    const input = page.getByPlaceholder('Search…')
    await input.waitFor()
    await input.fill('sett')
    // Inventory has a Settings leaf as well: the owner sees both, and picks the hub by its path
    await page.getByRole('option', { name: /^Settings \/inventory\/settings$/ }).waitFor()
    await page.getByRole('option', { name: /^Settings \/settings$/ }).click()
    await page.waitForURL((url) => url.pathname === '/settings')
    await page.getByRole('heading', { name: 'Settings', level: 1 }).waitFor()
    // the scope travels with the navigation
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
