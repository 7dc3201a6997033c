import path from 'node:path'
import { describe, expect, it } from 'vitest'
import { serviceJourney } from './journey'

// The attendance rules screen against a real tavro-service: a new business saves its first rules from the
// suggested ladder (the banner goes), the demo's Maadi sends one of its own rules back to the business's, and
// the page in Arabic.

const SCREENSHOTS = process.env.TAVRO_E2E_SCREENSHOTS

describe('attendance rules against tavro-service', () => {
  const { service, signedIn: signIn } = serviceJourney()

  const signedIn = (email: string, locale = 'en-GB') => signIn({ email, locale })

  it("saves a new business's first rules from the suggested ladder", { timeout: 90_000 }, async () => {
    const page = await signedIn('new-owner@demo.test')
    await page.goto(`${service().url}/staff/rules`)
    await page.getByText('Save the rules before anyone can clock in').waitFor()
    await page.getByText('A suggested ladder is filled in.', { exact: false }).waitFor()
    expect(await page.getByLabel('Rung 1: from (min)').inputValue()).toBe('1')
    // The preview: 20 minutes late falls on the second rung, a quarter of a day of EGP 12,000 over 30 days.
    await page.getByText('rung 2: docks', { exact: false }).waitFor()
    expect(await page.getByText('rung 2: docks', { exact: false }).textContent()).toContain('100')

    // A rung starting inside the one before it is refused on the page.
    await page.getByRole('button', { name: 'Add a rung' }).click()
    await page.getByLabel('Rung 5: from (min)').fill('60')
    await page.getByLabel('Rung 5: to (min)').fill('70')
    await page.getByText('Rungs overlap at 60 minutes').waitFor()
    await page.getByRole('button', { name: 'Save', exact: true }).click()
    await page.getByText('Fix the highlighted rules to save.').waitFor()
    await page.getByRole('button', { name: 'Remove rung 5' }).click()

    await page.getByLabel('Pay period starts on day').fill('26')
    // The first save asks nothing.
    await page.getByRole('button', { name: 'Save', exact: true }).click()
    await page.getByText('Rules saved').first().waitFor()
    await page.getByText('Everything is saved.').waitFor()
    expect(await page.getByText('Save the rules before anyone can clock in').count()).toBe(0)
    expect(await page.getByLabel('Pay period starts on day').inputValue()).toBe('26')
    await page.context().close()
  })

  it(
    "sends one of Maadi's own rules back to the business's, after saying so",
    { timeout: 90_000 },
    async () => {
      const page = await signedIn('owner@demo.test')
      await page.goto(`${service().url}/staff/rules`)
      await page.getByLabel('Rules for').selectOption({ label: 'Maadi · own rules' })
      await page.getByText("This branch's own rules").waitFor()
      // Business-only rules are not offered for a branch.
      expect(await page.getByLabel('Pay period starts on day').count()).toBe(0)
      await page.getByRole('button', { name: "Use the business's Overtime", exact: true }).click()
      await page.getByLabel('Hours a day').fill('9')
      await page.getByRole('button', { name: 'Save', exact: true }).click()
      const dialog = page.getByRole('alertdialog')
      await dialog.getByText("Change Maadi's rules?", { exact: false }).waitFor()
      expect(await dialog.textContent()).toContain('Hours a day: 8 → 9')
      expect(await dialog.textContent()).toContain("Overtime: back to the business's")
      await dialog.getByRole('button', { name: 'Save the changes' }).click()
      await page.getByText('Rules saved').first().waitFor()
      await page.getByRole('button', { name: "Use the business's Hours a day", exact: true }).waitFor()
      expect(
        await page.getByRole('button', { name: "Use the business's Overtime", exact: true }).count(),
      ).toBe(0)
      if (SCREENSHOTS)
        await page.screenshot({ path: path.join(SCREENSHOTS, 'staff-rules-en.png'), fullPage: true })
      await page.context().close()
    },
  )

  it('shows the rules in Arabic, right to left', { timeout: 60_000 }, async () => {
    const page = await signedIn('owner@demo.test', 'ar-EG')
    await page.goto(`${service().url}/staff/rules`)
    await page.getByRole('heading', { name: 'قواعد الحضور', level: 1 }).waitFor()
    await page.getByText('جرّب السلّم').waitFor()
    expect(await page.evaluate(() => document.documentElement.dir)).toBe('rtl')
    if (SCREENSHOTS)
      await page.screenshot({ path: path.join(SCREENSHOTS, 'staff-rules-ar.png'), fullPage: true })
    await page.context().close()
  })
})
