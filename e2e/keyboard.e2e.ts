import type { Locator, Page } from 'playwright-core'
import { describe, expect, it } from 'vitest'
import { DEMO_PASSWORD } from './service'
import { serviceJourney } from './journey'

// The everyday writes from the keyboard alone, against a real tavro-service: sign in, find Branches from the
// palette, create a branch (a refused latitude marks its field), edit it, delete it, and switch a role's right.
// No step clicks; after every action the focus is somewhere a keyboard user can go on from, never the page body.

/** Tab (forwards) until the target has the focus: what a keyboard user does to reach a control. */
async function tabTo(page: Page, target: Locator, most = 60): Promise<void> {
  await target.waitFor()
  for (let i = 0; i < most; i++) {
    if (await target.evaluate((el) => el === document.activeElement)) return
    await page.keyboard.press('Tab')
  }
  throw new Error(`Tab never reached ${target.toString()}`)
}

async function focusIsOnSomething(page: Page): Promise<void> {
  await expect
    .poll(() => page.evaluate(() => document.activeElement?.tagName ?? 'BODY'), { timeout: 5_000 })
    .not.toBe('BODY')
}

describe('keyboard-only journeys against tavro-service', () => {
  const { browser, service } = serviceJourney()

  it(
    'signs in, creates, edits and deletes a branch, and switches a right, by keyboard alone',
    { timeout: 120_000 },
    async () => {
      const page = await browser.open('/login', { session: null, baseUrl: service().url })

      // Signing in.
      await tabTo(page, page.getByLabel('Email address'))
      await page.keyboard.type('owner@demo.test')
      await tabTo(page, page.getByLabel('Password', { exact: true }))
      await page.keyboard.type(DEMO_PASSWORD)
      await page.keyboard.press('Enter')
      await page.waitForURL((url) => url.pathname === '/')
      await page.getByRole('complementary', { name: 'Navigation' }).waitFor()
      await focusIsOnSomething(page)

      // The palette finds Branches first.
      await page.keyboard.press('Control+k')
      await page.getByPlaceholder('Search…').waitFor()
      await page.keyboard.type('Branches')
      await expect.poll(() => page.getByRole('option').first().getAttribute('data-value')).toBe('/branches')
      await page.keyboard.press('Enter')
      await page.waitForURL((url) => url.pathname === '/branches')
      const table = page.getByRole('table', { name: 'Branches and warehouses' })
      await table.getByText('Zamalek', { exact: true }).first().waitFor()
      await focusIsOnSomething(page)

      // A new branch whose latitude the service refuses: the field is marked and takes the focus.
      const newButton = page.getByRole('button', { name: 'New', exact: true })
      await tabTo(page, newButton)
      await page.keyboard.press('Enter')
      const dialog = page.getByRole('dialog')
      await tabTo(page, dialog.getByLabel('Name', { exact: true }))
      await page.keyboard.type('Giza Keys')
      const latitude = dialog.getByLabel('Latitude')
      await tabTo(page, latitude)
      await page.keyboard.type('999')
      await tabTo(page, dialog.getByRole('button', { name: 'Save' }))
      await page.keyboard.press('Enter')
      await expect.poll(() => latitude.getAttribute('aria-invalid')).toBe('true')
      await expect.poll(() => latitude.evaluate((el) => el === document.activeElement)).toBe(true)
      expect(await dialog.isVisible()).toBe(true)

      // Mended, it saves, and the focus goes back to the button that opened the dialog.
      await page.keyboard.press('Control+a')
      await page.keyboard.type('30.01')
      await page.keyboard.press('Enter')
      await page.getByText('Branch created').waitFor()
      await dialog.waitFor({ state: 'detached' })
      await expect.poll(() => newButton.evaluate((el) => el === document.activeElement)).toBe(true)

      // Edit from the row's own button.
      const edit = page.getByRole('button', { name: 'Edit Giza Keys' })
      await tabTo(page, edit)
      await page.keyboard.press('Enter')
      const name = dialog.getByLabel('Name', { exact: true })
      await tabTo(page, name)
      await page.keyboard.press('Control+a')
      await page.keyboard.type('Giza Square')
      await page.keyboard.press('Enter')
      await page.getByText('Branch updated').waitFor()
      await dialog.waitFor({ state: 'detached' })
      await focusIsOnSomething(page)
      await table.getByText('Giza Square', { exact: true }).first().waitFor()

      // Delete asks first; Enter on the confirmation's Delete.
      await tabTo(page, page.getByRole('button', { name: 'Delete Giza Square' }))
      await page.keyboard.press('Enter')
      const confirm = page.getByRole('alertdialog')
      await tabTo(page, confirm.getByRole('button', { name: 'Delete' }))
      await page.keyboard.press('Enter')
      await expect.poll(() => table.getByText('Giza Square', { exact: true }).count()).toBe(0)
      await focusIsOnSomething(page)

      // A right switched on a role, with Space.
      await page.goto(`${service().url}/access/roles`)
      const role = page.getByRole('button', { name: /^Senior cashier/ })
      await tabTo(page, role)
      await page.keyboard.press('Enter')
      await page.getByRole('heading', { name: 'Senior cashier', level: 2 }).waitFor()
      const seeStock = page.getByRole('switch', { name: 'See stock', exact: true })
      const before = await seeStock.getAttribute('aria-checked')
      await tabTo(page, seeStock, 200)
      await page.keyboard.press('Space')
      await expect
        .poll(() => seeStock.getAttribute('aria-checked'))
        .toBe(before === 'true' ? 'false' : 'true')
      await expect.poll(() => seeStock.isEnabled()).toBe(true)
      await focusIsOnSomething(page)
      await page.context().close()
    },
  )

  it('at the 1024×700 minimum a long dialog keeps Save in view while its fields scroll', async () => {
    const page = await browser.open('/login', {
      session: null,
      baseUrl: service().url,
      width: 1024,
      height: 700,
    })
    await page.getByLabel('Email address').fill('owner@demo.test')
    await page.getByLabel('Password', { exact: true }).fill(DEMO_PASSWORD)
    await page.getByRole('button', { name: 'Sign in' }).click()
    await page.waitForURL((url) => url.pathname === '/')
    await page.goto(`${service().url}/branches?edit=new`)
    const dialog = page.getByRole('dialog')
    const save = dialog.getByRole('button', { name: 'Save' })
    await save.waitFor()
    const onTop = () =>
      save.evaluate((button) => {
        const box = button.getBoundingClientRect()
        const hit = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2)
        return box.bottom <= window.innerHeight && !!hit && button.contains(hit)
      })
    expect(await onTop()).toBe(true)
    // Still there with the focus deep in the form.
    await dialog.getByLabel('Latitude').focus()
    expect(await onTop()).toBe(true)
    await page.context().close()
  })
})
