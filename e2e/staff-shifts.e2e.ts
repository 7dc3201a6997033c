import path from 'node:path'
import { describe, expect, it } from 'vitest'
import { serviceJourney } from './journey'

// The work shifts screen against a real tavro-service: a night shift from a preset, the standing pattern's
// weekday cell set over the every-day shift and cleared back to it, and the page in Arabic.

const SCREENSHOTS = process.env.TAVRO_E2E_SCREENSHOTS

describe('work shifts against tavro-service', () => {
  const { service, signedIn: signIn } = serviceJourney()

  const signedIn = (locale = 'en-GB') => signIn({ locale })

  it('makes a night shift from a preset', { timeout: 90_000 }, async () => {
    const page = await signedIn()
    await page.goto(`${service().url}/staff/shifts`)
    await page.getByRole('button', { name: 'New shift' }).click()
    const dialog = page.getByRole('dialog')
    await dialog.getByLabel('Name').fill('Late bar')
    await dialog.getByRole('button', { name: 'Night', exact: true }).click()
    // The name typed stays; the times are the preset's, counted over midnight.
    expect(await dialog.getByLabel('Name').inputValue()).toBe('Late bar')
    await dialog.getByText('8 h · Ends the next day').waitFor()
    // A 12-hour slip is offered its mend: 09:00 to 05:00 means 17:00.
    await dialog.getByLabel('Start', { exact: true }).fill('9')
    await dialog.getByLabel('End', { exact: true }).fill('5')
    await dialog.getByRole('button', { name: 'End at 17:00 instead' }).click()
    expect(await dialog.getByLabel('End', { exact: true }).inputValue()).toBe('17:00')
    await dialog.getByLabel('Start', { exact: true }).fill('22:00')
    await dialog.getByLabel('End', { exact: true }).fill('6 am')
    await dialog.getByRole('button', { name: 'Save' }).click()
    await page.getByText('Work shift saved').first().waitFor()
    const row = page.getByRole('listitem').filter({ hasText: 'Late bar' })
    await row.first().waitFor()
    expect(await row.first().textContent()).toContain('Ends the next day')
    await page.context().close()
  })

  it(
    'sets a weekday cell of the pattern over the every-day shift, then rests it',
    { timeout: 90_000 },
    async () => {
      const page = await signedIn()
      await page.goto(`${service().url}/staff/shifts`)
      const cell = (shift: string) =>
        page.getByRole('button', { name: `Ahmed Samir, Thu: ${shift}`, exact: true })
      await cell('Morning').click()
      // Zamalek's own Double is offered to a Zamalek cook; Maadi's weekend brunch is not.
      expect(await page.getByRole('menuitem', { name: /Weekend brunch/ }).count()).toBe(0)
      expect(
        await page.getByRole('menuitem', { name: 'Rest day' }).getAttribute('data-disabled'),
      ).not.toBeNull()
      await page.getByRole('menuitem', { name: /Double/ }).click()
      await cell('Double').waitFor()
      await cell('Double').click()
      await page.getByRole('menuitem', { name: 'Rest day' }).click()
      await cell('Morning').waitFor()
      if (SCREENSHOTS)
        await page.screenshot({ path: path.join(SCREENSHOTS, 'staff-shifts-en.png'), fullPage: true })
      await page.context().close()
    },
  )

  it('shows the shifts in Arabic, right to left', { timeout: 60_000 }, async () => {
    const page = await signedIn('ar-EG')
    await page.goto(`${service().url}/staff/shifts`)
    await page.getByRole('heading', { name: 'ورديات العمل', level: 1 }).waitFor()
    await page.getByRole('table', { name: 'الجدول' }).waitFor()
    expect(await page.evaluate(() => document.documentElement.dir)).toBe('rtl')
    if (SCREENSHOTS)
      await page.screenshot({ path: path.join(SCREENSHOTS, 'staff-shifts-ar.png'), fullPage: true })
    await page.context().close()
  })
})
