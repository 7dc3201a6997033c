import type { Page } from 'playwright-core'
import { describe, expect, it } from 'vitest'
import { serviceJourney } from './journey'

// The Employees screen end to end against a real tavro-service: the seeded staff list, Make employee for the
// waiter (a Tavro user not yet an employee) with a salary's rates and first pay from the core, and the Arabic page.

describe('staff journeys against tavro-service', () => {
  const { service, signedIn: signIn } = serviceJourney()

  const signedIn = (locale = 'en-GB') => signIn({ locale })

  const table = (page: Page) => page.getByRole('table', { name: 'Employees' })

  it(
    'offers Make employee on Users for an account not yet on the staff records',
    { timeout: 90_000 },
    async () => {
      const page = await signedIn()
      await page.goto(`${service().url}/access/users`)
      await page.getByRole('button', { name: 'Actions for Salma Ibrahim' }).click()
      await page.getByRole('menuitem', { name: 'Make employee' }).click()
      await page.waitForURL((url) => url.pathname === '/staff/employees' && url.searchParams.has('edit'))
      const dialog = page.getByRole('dialog')
      await dialog.getByRole('heading', { name: 'Make employee' }).waitFor()
      await dialog.getByRole('button', { name: 'Cancel' }).click()
      // An account already on the staff records is not offered.
      await page.goto(`${service().url}/access/users`)
      await page.getByRole('button', { name: 'Actions for Karim Mansour' }).click()
      await page.getByRole('menuitem').first().waitFor()
      expect(await page.getByRole('menuitem', { name: 'Make employee' }).count()).toBe(0)
      await page.context().close()
    },
  )

  it('makes the waiter an employee with a salary and its first pay', { timeout: 90_000 }, async () => {
    const page = await signedIn()
    await page.goto(`${service().url}/staff/employees`)
    await table(page).getByText('Ahmed Samir', { exact: true }).first().waitFor()
    // The owner may set pay everywhere: the salary column shows, with the "Not set" badge of the new waitress.
    await table(page).getByText('Not set', { exact: true }).first().waitFor()

    await page.getByRole('button', { name: 'Add employee' }).click()
    const dialog = page.getByRole('dialog')
    await dialog.getByLabel('Kind').click()
    await page.getByRole('option', { name: 'Tavro user' }).click()
    await dialog.getByLabel('Tavro user').click()
    await page.getByRole('option', { name: 'Salma Ibrahim · waiter' }).click()
    // The account's phone fills the WhatsApp number.
    expect(await dialog.getByLabel('WhatsApp number').inputValue()).toBe('201034567890')
    await dialog.getByLabel('Zamalek').check()
    await dialog.getByLabel('Hire date').fill('2025-04-16')
    await dialog.getByLabel('Base salary (monthly)').fill('6000')
    // The demo's rules: 30 working days of 8 hours, periods from the 26th.
    await dialog.getByTestId('salary-rates').getByText('200', { exact: false }).waitFor()
    expect(await dialog.getByTestId('salary-rates').textContent()).toContain('25')
    // Hired on 16 April in the period 26 March – 25 April: 10 of 31 days of EGP 6,000 (the core's first_pay).
    expect(await dialog.getByTestId('first-pay').textContent()).toContain('2025-04-25')
    expect(await dialog.getByTestId('first-pay').textContent()).toContain('1,935.48')
    await dialog.getByRole('button', { name: 'Save' }).click()
    await page.getByText('Employee added', { exact: false }).first().waitFor()
    await page.getByPlaceholder('Search employees…').fill('Salma')
    const row = table(page).getByRole('row').filter({ hasText: 'Salma Ibrahim' })
    await row.first().waitFor()
    expect(await row.first().textContent()).toContain('Tavro user')

    // Nobody is left to link.
    await page.getByRole('button', { name: 'Add employee' }).click()
    await dialog.getByLabel('Kind').click()
    await page.getByRole('option', { name: 'Tavro user' }).click()
    expect(await page.getByRole('option', { name: /Salma Ibrahim/ }).count()).toBe(0)
    await page.context().close()
  })

  it('filters by status and department, and keeps departments', { timeout: 90_000 }, async () => {
    const page = await signedIn()
    await page.goto(`${service().url}/staff/employees`)
    await table(page).getByText('Ahmed Samir', { exact: true }).first().waitFor()
    // A signed-in phone is signed out from its row, after the question.
    const signOuts = page.getByRole('button', { name: /^Sign .*'s phone out$/ })
    const before = await signOuts.count()
    expect(before).toBeGreaterThan(0)
    await signOuts.first().click()
    await page.getByRole('alertdialog').getByRole('button', { name: 'Sign the phone out' }).click()
    await page.getByText('Phone signed out').first().waitFor()
    await expect.poll(() => signOuts.count()).toBe(before - 1)

    await page.getByLabel('Department', { exact: true }).selectOption({ label: 'Kitchen' })
    await page.waitForURL((url) => url.searchParams.has('dept'))
    await table(page).getByText('Ahmed Samir', { exact: true }).first().waitFor()
    expect(await table(page).getByText('Nour El-Din', { exact: true }).count()).toBe(0)
    await page.getByLabel('Status', { exact: true }).selectOption({ label: 'Terminated' })
    await page.waitForURL((url) => url.searchParams.get('status') === 'terminated')
    expect(await table(page).getByText('Ahmed Samir', { exact: true }).count()).toBe(0)

    const panel = page.getByRole('region', { name: 'Departments' })
    await panel.getByLabel('New department').fill('Delivery')
    await panel.getByRole('button', { name: 'Add department' }).click()
    await panel.getByText('Delivery', { exact: true }).waitFor()
    // A department with staff is refused; the empty new one goes.
    await panel.getByRole('button', { name: 'Delete Kitchen' }).click()
    await page.getByRole('alertdialog').getByRole('button', { name: 'Delete' }).click()
    await panel.getByText('Kitchen', { exact: true }).waitFor()
    await panel.getByRole('button', { name: 'Delete Delivery' }).click()
    await page.getByRole('alertdialog').getByRole('button', { name: 'Delete' }).click()
    await panel.getByText('Delivery', { exact: true }).waitFor({ state: 'detached' })
    await page.context().close()
  })

  it('shows the people in Arabic, right to left', { timeout: 60_000 }, async () => {
    const page = await signedIn('ar-EG')
    await page.goto(`${service().url}/staff/employees`)
    await page.getByRole('heading', { name: 'الموظفون', level: 1 }).waitFor()
    await page.getByPlaceholder('ابحث عن موظف…').fill('أحمد')
    await page.getByText('أحمد عبد الله', { exact: true }).first().waitFor()
    expect(await page.evaluate(() => document.documentElement.dir)).toBe('rtl')
    await page.context().close()
  })
})
