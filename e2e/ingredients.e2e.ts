import type { Page } from 'playwright-core'
import { describe, expect, it } from 'vitest'
import { serviceJourney } from './journey'

// The ingredient catalogue end to end against a real tavro-service: a fractional unit cost typed in pounds, levels
// at two branches in one save, a unit change that converts the cost and levels, the branch columns and filters,
// and the Arabic search that ignores vowel signs.

type Ingredient = { id: string; name: string; unit: string; cost_per_unit: number | null }
type StockRow = { org_ingredient_id: string; par_min: number | null; par_max: number | null }

describe('ingredient journeys against tavro-service', () => {
  const { service, signedIn: signIn, pageApi: api } = serviceJourney()

  const signedIn = () => signIn()

  /** The service's answer to a GET (or a write) with the page's own sign-in. */
  async function places(page: Page) {
    const me = await api<{ org_id: string }>(page, '/auth/me')
    const branches = await api<{ id: string; name: string }[]>(page, `/branches?org_id=${me.org_id}`)
    const id = (name: string) => branches.find((b) => b.name === name)!.id
    return { org: me.org_id, zamalek: id('Zamalek'), heliopolis: id('Heliopolis'), maadi: id('Maadi') }
  }

  const table = (page: Page) => page.getByRole('table', { name: 'Ingredients' })

  it(
    'saves 0.0325 EGP a gram with levels at two branches, then converts it to kilograms',
    { timeout: 90_000 },
    async () => {
      const page = await signedIn()
      const at = await places(page)
      await page.goto(`${service().url}/inventory/ingredients`)
      await table(page).getByText('Almond milk', { exact: true }).waitFor()

      await page.getByRole('button', { name: 'New ingredient' }).click()
      const dialog = page.getByRole('dialog')
      await dialog.getByLabel('Name', { exact: true }).fill('Ground cinnamon')
      await dialog.getByLabel('Standard cost (EGP per g)').fill('0.0325')
      await dialog.getByLabel('Reorder point at Zamalek').fill('500')
      await dialog.getByLabel('Order up to at Zamalek').fill('1000')
      await dialog.getByLabel('Reorder point at Heliopolis').fill('200')
      await dialog.getByRole('button', { name: 'Save' }).click()
      await page.getByText('Changes saved').first().waitFor()
      await dialog.waitFor({ state: 'detached' })

      const made = (await api<Ingredient[]>(page, `/inventory/orgs/${at.org}/catalog?q=cinnamon`))[0]!
      expect(made.cost_per_unit).toBe(3.25) // piastres a gram, not rounded to 3
      const level = async (branch: string) =>
        (await api<StockRow[]>(page, `/inventory/branches/${branch}/stock`)).find(
          (r) => r.org_ingredient_id === made.id,
        )
      expect(await level(at.zamalek)).toMatchObject({ par_min: 500, par_max: 1000 })
      expect(await level(at.heliopolis)).toMatchObject({ par_min: 200, par_max: null })
      expect(await level(at.maadi)).toBeUndefined()

      // At Zamalek the row shows its reorder point and that it was never counted.
      await page.goto(`${service().url}/inventory/ingredients?branchId=${at.zamalek}&q=cinnamon`)
      const row = table(page).getByRole('row').filter({ hasText: 'Ground cinnamon' })
      await row.getByText('Never counted').waitFor()
      await row.getByText('EGP 0.0325 / g').waitFor()

      // A unit change: the cost field follows the unit, and the service converts the levels with it.
      await row.getByRole('button', { name: 'Edit Ground cinnamon' }).click()
      await dialog.getByLabel('Unit', { exact: true }).click()
      await page.getByRole('option', { name: 'kg', exact: true }).click()
      await expect.poll(() => dialog.getByLabel('Standard cost (EGP per kg)').inputValue()).toBe('32.5')
      await dialog
        .getByText("Changing the unit will convert this ingredient's recipes", { exact: false })
        .waitFor()
      await dialog.getByRole('button', { name: 'Save' }).click()
      await dialog.waitFor({ state: 'detached' })
      const changed = (await api<Ingredient[]>(page, `/inventory/orgs/${at.org}/catalog?q=cinnamon`))[0]!
      expect(changed).toMatchObject({ unit: 'kg', cost_per_unit: 3250 })
      expect(await level(at.zamalek)).toMatchObject({ par_min: 0.5, par_max: 1 })

      // The chips keep the branch's six low ingredients.
      await page.goto(`${service().url}/inventory/ingredients?branchId=${at.zamalek}&filter=low`)
      await table(page).getByText('Caramel syrup', { exact: true }).waitFor()
      await expect.poll(() => table(page).getByText('Low', { exact: true }).count()).toBe(6)
      await page.context().close()
    },
  )

  it('keeps the tolerance and the categories', { timeout: 60_000 }, async () => {
    const page = await signedIn()
    const at = await places(page)
    await page.goto(`${service().url}/inventory/settings`)
    const tolerance = page.getByLabel('Tolerance (%)')
    await expect.poll(() => tolerance.inputValue()).toBe('5')
    await tolerance.fill('7.5')
    await page.getByRole('button', { name: 'Save', exact: true }).click()
    await page.getByText('Settings saved').first().waitFor()
    expect(await api(page, `/inventory/orgs/${at.org}/settings`)).toEqual({
      stocktake_variance_threshold_pct: 7.5,
    })

    // The default category offers no delete; a category with ingredients moves them where chosen.
    await page.getByText('Tea & herbs', { exact: true }).waitFor()
    expect(await page.getByRole('button', { name: 'Delete General' }).count()).toBe(0)
    await page.getByRole('button', { name: 'Delete Tea & herbs' }).click()
    const confirm = page.getByRole('dialog')
    await confirm.getByText('5 ingredients use this category.', { exact: false }).waitFor()
    const remove = confirm.getByRole('button', { name: 'Delete', exact: true })
    expect(await remove.isDisabled()).toBe(true)
    await confirm.getByLabel('Move ingredients to').selectOption({ label: 'General' })
    await remove.click()
    await confirm.waitFor({ state: 'detached' })
    await expect.poll(() => page.getByText('Tea & herbs', { exact: true }).count()).toBe(0)
    const tea = (await api<Ingredient[]>(page, `/inventory/orgs/${at.org}/catalog?q=chamomile`))[0]!
    expect(tea).toMatchObject({ category_name: 'General' })

    await page.getByLabel('Category name').fill('Frozen')
    await page.getByRole('button', { name: 'Add', exact: true }).click()
    await page.getByText('frozen', { exact: true }).waitFor()
    await page.context().close()
  })

  it('finds a vowelled Arabic name from plain letters, right to left', { timeout: 60_000 }, async () => {
    const page = await signedIn()
    const at = await places(page)
    await api(page, `/inventory/orgs/${at.org}/catalog`, {
      method: 'POST',
      body: { name: 'قَهْوَة بالهيل', unit: 'g' },
    })
    await page.goto(`${service().url}/inventory/ingredients`)
    await table(page).getByText('Almond milk', { exact: true }).waitFor()
    await page.getByRole('button', { name: 'Switch language' }).click()
    await page.getByRole('heading', { name: 'المكونات' }).first().waitFor()
    expect(await page.locator('html').getAttribute('dir')).toBe('rtl')
    await page.getByPlaceholder('ابحث في المكونات').fill('قهوة')
    await page.getByRole('table').getByText('قَهْوَة بالهيل', { exact: true }).waitFor()
    expect(await page.getByRole('table').getByText('Almond milk', { exact: true }).count()).toBe(0)
    await page.context().close()
  })
})
