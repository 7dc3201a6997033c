import path from 'node:path'
import { describe, it } from 'vitest'
import { serviceJourney } from './journey'

// Staff set-up against a real tavro-service: the new business pins its branch from a pasted link, adds a
// person and a shift through the same dialogs as their screens, saves the suggested rules, and is all set.

const SCREENSHOTS = process.env.TAVRO_E2E_SCREENSHOTS

describe('staff set-up against tavro-service', () => {
  const { service, signedIn: signIn } = serviceJourney()

  const signedIn = (locale = 'en-GB') => signIn({ email: 'new-owner@demo.test', locale })

  it('sets the new business up to "All set"', { timeout: 120_000 }, async () => {
    const page = await signedIn()
    await page.goto(`${service().url}/staff/employees`)
    // The banner sends a business with nothing done to set-up; the navigation offers it while steps are left.
    await page.getByRole('link', { name: 'Finish set-up' }).click()
    await page.getByRole('heading', { name: 'Where is each branch?' }).waitFor()
    await page.getByRole('navigation').getByRole('link', { name: 'Set-up' }).first().waitFor()

    await page.getByLabel('Or paste a Google Maps link or coordinates').fill('300, 31')
    await page.getByText("Those numbers aren't a place on Earth.", { exact: false }).waitFor()
    await page.getByLabel('Or paste a Google Maps link or coordinates').fill('30.0444, 31.2357')
    await page.getByRole('button', { name: /^Pin / }).click()
    await page.getByText('is pinned', { exact: false }).first().waitFor()
    await page.getByText('Pinned, 200 m around it').waitFor()

    await page.getByRole('button', { name: 'Next: People' }).click()
    await page.getByText('Nobody here yet').waitFor()
    await page.getByRole('button', { name: 'Add employee' }).click()
    const dialog = page.getByRole('dialog')
    await dialog.getByLabel('Name').fill('Mina Adel')
    await dialog.getByLabel('WhatsApp number').fill('01001234599')
    await dialog.getByRole('button', { name: 'Save' }).click()
    await page.getByText('1 person on the team.').waitFor()

    await page.getByRole('button', { name: 'Next: Shifts' }).click()
    await page.getByRole('button', { name: 'New shift' }).click()
    await dialog.getByRole('button', { name: 'Morning', exact: true }).click()
    await dialog.getByRole('button', { name: 'Save' }).click()
    await page.getByRole('link', { name: 'Open work shifts' }).waitFor()

    await page.getByRole('button', { name: 'Next: Rules' }).click()
    await page.getByText('A sensible start is filled in.', { exact: false }).waitFor()
    await page.getByRole('button', { name: 'Save these rules' }).click()
    await page.getByText('All set: your team can clock in.').waitFor()
    await page.getByText('4 of 4 done').waitFor()
    if (SCREENSHOTS)
      await page.screenshot({ path: path.join(SCREENSHOTS, 'staff-setup-en.png'), fullPage: true })
    // Nothing left: the navigation no longer offers set-up.
    await page.getByRole('navigation').getByRole('link', { name: 'Set-up' }).waitFor({ state: 'detached' })
    await page.context().close()
  })

  it('shows set-up in Arabic, right to left', { timeout: 60_000 }, async () => {
    const page = await signedIn('ar-EG')
    await page.goto(`${service().url}/staff/setup`)
    await page.getByRole('heading', { name: 'إعداد Pelto', level: 1 }).waitFor()
    if (SCREENSHOTS)
      await page.screenshot({ path: path.join(SCREENSHOTS, 'staff-setup-ar.png'), fullPage: true })
    await page.context().close()
  })
})
