import { mkdtempSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'
import ExcelJS from 'exceljs'
import type { Page } from 'playwright-core'
import { describe, expect, it } from 'vitest'
import { serviceJourney } from './journey'

// The menu screen end to end against a real tavro-service: categories created and put in till order, an add-on
// priced in place and given a recipe, a two-size item whose card cost equals its dialog's cost, an item switched
// off at one branch, an inactive duplicate, the workbook read back, and the Arabic pass.

type Category = { id: string; name: string; is_active: boolean; sort: number }
type Addon = { id: string; name: string; default_price: number; is_active: boolean }
type CatalogPage = {
  data: {
    id: string
    name: string
    base_price: number
    is_active: boolean
    sku_costs: { size_label: string; cost: number | null; cost_missing: boolean }[]
  }[]
}
type Override = { menu_item_id: string; size_id: string; is_available: boolean }

const shots = process.env.TAVRO_SHOTS
const PNG_1PX =
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=='

describe('menu journeys against tavro-service', () => {
  const { service, signedIn: signIn, pageApi: api } = serviceJourney()

  const signedIn = () => signIn()

  async function places(page: Page) {
    const me = await api<{ org_id: string }>(page, '/auth/me')
    const branches = await api<{ id: string; name: string }[]>(page, `/branches?org_id=${me.org_id}`)
    const id = (name: string) => branches.find((b) => b.name === name)!.id
    return { org: me.org_id, maadi: id('Maadi') }
  }

  const shot = async (page: Page, name: string) => {
    if (shots) await page.screenshot({ path: path.join(shots, `${name}.png`), fullPage: true })
  }

  it(
    'creates a category, puts it first for the tills, and edits an add-on',
    { timeout: 90_000 },
    async () => {
      const page = await signedIn()
      const at = await places(page)
      await page.goto(`${service().url}/menu/items?tab=categories`)
      await page.getByRole('article', { name: 'Hot coffee' }).waitFor()
      await page.getByRole('button', { name: 'New category' }).click()
      const dialog = page.getByRole('dialog')
      await dialog.getByLabel('Name', { exact: true }).fill('Seasonal')
      await dialog.getByLabel('Arabic name').fill('موسمي')
      await dialog.getByRole('switch', { name: 'Active' }).click()
      await dialog.getByRole('button', { name: 'Save' }).click()
      await dialog.waitFor({ state: 'detached' })
      await page.getByRole('article', { name: 'Seasonal' }).waitFor()
      let categories = await api<Category[]>(page, `/categories?org_id=${at.org}`)
      // The create honours the switch: the new category waits, inactive, at the end of the till order.
      expect(categories.find((c) => c.name === 'Seasonal')).toMatchObject({ is_active: false })
      expect([...categories].sort((a, b) => a.sort - b.sort).at(-1)!.name).toBe('Seasonal')

      await page.getByRole('button', { name: 'Reorder' }).click()
      await shot(page, 'menu-reorder')
      const handle = page.getByRole('button', { name: 'Drag Seasonal' })
      await handle.focus()
      const count = categories.length
      for (let i = 0; i < count - 1; i++) {
        await page.keyboard.press('Alt+ArrowUp')
      }
      await expect.poll(() => page.getByRole('button', { name: 'Move Seasonal up' }).isDisabled()).toBe(true)
      await expect
        .poll(async () => {
          categories = await api<Category[]>(page, `/categories?org_id=${at.org}`)
          return [...categories].sort((a, b) => a.sort - b.sort)[0]!.name
        })
        .toBe('Seasonal')
      await page.getByRole('button', { name: 'Done' }).click()

      // Add-ons: the price edited in place, then a new one in the Milk group with a recipe.
      await page.getByRole('tab', { name: 'Add-ons' }).click()
      const oat = page.getByRole('article', { name: 'Oat milk', exact: true })
      await oat.getByRole('button', { name: 'Price of Oat milk' }).click()
      await oat.getByRole('textbox', { name: 'Price of Oat milk' }).fill('17.5')
      await page.keyboard.press('Enter')
      await expect
        .poll(
          async () =>
            (await api<Addon[]>(page, `/addon-items?org_id=${at.org}`)).find((a) => a.name === 'Oat milk')!
              .default_price,
        )
        .toBe(1750)

      await page.getByRole('button', { name: 'New add-on' }).click()
      await dialog.getByLabel('Name', { exact: true }).fill('Coconut milk')
      await dialog.getByLabel('Group').click()
      await page.getByRole('option', { name: 'Milk', exact: true }).click()
      await dialog.getByLabel('Default price (EGP)').fill('20')
      await shot(page, 'menu-addon-dialog')
      await dialog.getByRole('button', { name: 'Save' }).click()
      await dialog.waitFor({ state: 'detached' })
      const coconut = page.getByRole('article', { name: 'Coconut milk' })
      await coconut.getByRole('button', { name: 'Actions for Coconut milk' }).click()
      await page.getByRole('menuitem', { name: 'Edit recipe' }).click()
      await dialog.getByRole('button', { name: 'Add ingredient' }).click()
      await dialog.getByRole('combobox', { name: 'Ingredient for One size' }).click()
      await page.getByRole('searchbox', { name: 'Search ingredients' }).fill('full cream')
      await page.keyboard.press('Enter')
      await dialog.getByRole('textbox', { name: 'Quantity of Full cream milk' }).fill('150')
      await shot(page, 'menu-addon-recipe')
      await dialog.getByRole('button', { name: 'Save recipe' }).click()
      await dialog.waitFor({ state: 'detached' })
      const added = (await api<Addon[]>(page, `/addon-items?org_id=${at.org}`)).find(
        (a) => a.name === 'Coconut milk',
      )!
      expect(added).toMatchObject({ default_price: 2000, is_active: true })
      const recipe = await api<{ lines: { ingredient_name: string; usable_quantity: number }[] }>(
        page,
        `/recipes/addons/${added.id}`,
      )
      expect(recipe.lines).toMatchObject([{ ingredient_name: 'Full cream milk', usable_quantity: 150 }])
      await page.context().close()
    },
  )

  it(
    'creates a two-size item whose card cost is its dialog cost, hides it at Maadi and duplicates it inactive',
    { timeout: 120_000 },
    async () => {
      const page = await signedIn()
      const at = await places(page)
      await page.goto(`${service().url}/menu/items`)
      await page.getByRole('article', { name: 'Americano', exact: true }).waitFor()
      await page.getByRole('button', { name: 'New item' }).click()
      const dialog = page.getByRole('dialog')
      await dialog.getByLabel('Name', { exact: true }).fill('Cardamom latte')
      await dialog.getByLabel('Arabic name').fill('لاتيه بالحبهان')
      await dialog.getByLabel('Category').click()
      await page.getByRole('option', { name: 'Hot coffee' }).click()
      await dialog.getByRole('button', { name: 'Add size' }).click()
      await dialog.getByRole('textbox', { name: 'Size 1 label' }).fill('M')
      await dialog.getByRole('textbox', { name: 'Size 1 price (EGP)' }).fill('60')
      await dialog.getByRole('textbox', { name: 'Size 2 label' }).fill('L')
      await dialog.getByRole('textbox', { name: 'Size 2 price (EGP)' }).fill('70')

      const pick = async (size: string, search: string, quantity: string, name: string) => {
        const card = dialog.getByRole('region', { name: `Recipe for ${size}` })
        await card.getByRole('button', { name: 'Add ingredient' }).click()
        await card
          .getByRole('combobox', { name: `Ingredient for ${size}` })
          .last()
          .click()
        await page.getByRole('searchbox', { name: 'Search ingredients' }).fill(search)
        await page.keyboard.press('Enter')
        await card.getByRole('textbox', { name: `Quantity of ${name}` }).fill(quantity)
      }
      await pick('M', 'espresso blend', '18', 'Espresso blend beans')
      await pick('M', 'full cream', '150', 'Full cream milk')
      // L from M × 1.5.
      await dialog.getByRole('button', { name: 'Scale from M' }).click()
      await dialog.locator('input[placeholder="1"]').fill('1.5')
      await dialog.getByRole('button', { name: 'Apply scaling' }).click()
      await dialog
        .getByRole('region', { name: 'Recipe for L' })
        .getByRole('textbox', { name: 'Quantity of Espresso blend beans' })
        .waitFor()
      expect(
        await dialog
          .getByRole('region', { name: 'Recipe for L' })
          .getByRole('textbox', { name: 'Quantity of Espresso blend beans' })
          .inputValue(),
      ).toBe('27')
      const dialogCost = (
        await dialog.getByRole('region', { name: 'Recipe for M' }).locator('header').innerText()
      ).match(/EGP\s*[\d.,]+/)![0]
      await dialog.getByText('Oat milk', { exact: true }).click()
      await shot(page, 'menu-item-dialog')
      await dialog.getByRole('button', { name: 'Save' }).click()
      await dialog.waitFor({ state: 'detached' })

      await page.goto(`${service().url}/menu/items?q=cardamom+latte`)
      const card = page.getByRole('article', { name: 'Cardamom latte' })
      await card.waitFor()
      const cardCost = (await card.getByTestId('cost-line').first().innerText()).match(/EGP\s*[\d.,]+/)![0]
      expect(cardCost).toBe(dialogCost)
      await card.getByTestId('food-cost-chip').first().waitFor()

      const found = await api<CatalogPage>(page, `/costing/catalog?org_id=${at.org}&search=cardamom%20latte`)
      const made = found.data[0]!
      expect(made.sku_costs.map((s) => s.size_label)).toEqual(['M', 'L'])
      const item = await api<{ allowed_addon_ids: string[]; modifier_groups: unknown[] }>(
        page,
        `/menu-items/${made.id}`,
      )
      expect(item.allowed_addon_ids).toHaveLength(1)

      // A picture uploaded from the dialog is shown from a blob: address read through the client.
      await card.getByRole('button', { name: 'Actions for Cardamom latte' }).click()
      await page.getByRole('menuitem', { name: 'Edit' }).click()
      await dialog.locator('input[type="file"]').setInputFiles({
        name: 'latte.png',
        mimeType: 'image/png',
        buffer: Buffer.from(PNG_1PX, 'base64'),
      })
      const picture = dialog.getByRole('img', { name: 'Picture' })
      await expect.poll(async () => (await picture.getAttribute('src')) ?? '').toMatch(/^blob:/)
      expect(await picture.evaluate((img: HTMLImageElement) => img.naturalWidth)).toBe(1)
      const stored = await api<{ image_url: string | null }>(page, `/menu-items/${made.id}`)
      expect(stored.image_url).toMatch(/^\/public\/media\/.+\.png$/)
      await page.keyboard.press('Escape')
      await dialog.waitFor({ state: 'detached' })
      await expect.poll(async () => (await card.locator('img').getAttribute('src')) ?? '').toMatch(/^blob:/)

      // Off at Maadi: each size gets its own override.
      await page.goto(`${service().url}/menu/items?q=cardamom+latte&branchId=${at.maadi}`)
      await card.getByRole('switch', { name: 'Cardamom latte available at this branch' }).click()
      await expect
        .poll(
          async () =>
            (await api<Override[]>(page, `/branch-menu-overrides?branch_id=${at.maadi}`)).filter(
              (o) => o.menu_item_id === made.id && !o.is_available,
            ).length,
        )
        .toBe(2)

      await card.getByRole('button', { name: 'Actions for Cardamom latte' }).click()
      await page.getByRole('menuitem', { name: 'Duplicate' }).click()
      await page.getByText('Duplicated Cardamom latte').first().waitFor()
      await expect
        .poll(
          async () =>
            (await api<CatalogPage>(page, `/costing/catalog?org_id=${at.org}&search=cardamom%20latte`)).data
              .length,
        )
        .toBe(2)
      const copies = (
        await api<CatalogPage>(page, `/costing/catalog?org_id=${at.org}&search=cardamom%20latte`)
      ).data
      expect(copies.filter((c) => !c.is_active)).toHaveLength(1)
      await shot(page, 'menu-items')
      await page.context().close()
    },
  )

  it(
    'creates items from five pasted rows, leaving out the one that is not valid',
    { timeout: 60_000 },
    async () => {
      const page = await signedIn()
      const at = await places(page)
      await page.goto(`${service().url}/menu/items`)
      await page.getByRole('article', { name: 'Americano', exact: true }).waitFor()
      await page.getByRole('button', { name: 'Paste rows' }).click()
      const dialog = page.getByRole('dialog')
      await dialog
        .getByRole('textbox')
        .fill(
          [
            'Pasted mocha\t65\tHot coffee',
            'Pasted chai\t12.345\ttea',
            'Pasted scone\t-1\tBakery',
            'Pasted brownie\t45\tDesserts\tFudgy',
            'Pasted lemonade\t40',
          ].join('\n'),
        )
      await dialog.getByRole('button', { name: 'Next' }).click()
      await dialog.getByText('4 of 5 rows are valid').waitFor()
      await dialog.getByText('Invalid price').waitFor()
      await shot(page, 'menu-paste')
      await dialog.getByRole('button', { name: 'Create 4' }).click()
      await page.getByText('Created 4 items').first().waitFor()
      const made = (await api<CatalogPage>(page, `/costing/catalog?org_id=${at.org}&search=pasted`)).data
      expect(made.map((m) => m.name).sort()).toEqual([
        'Pasted brownie',
        'Pasted chai',
        'Pasted lemonade',
        'Pasted mocha',
      ])
      expect(made.find((m) => m.name === 'Pasted chai')!.base_price).toBe(1235)
      await page.context().close()
    },
  )

  it('exports the menu as a workbook with items, categories and add-ons', { timeout: 60_000 }, async () => {
    const page = await signedIn()
    await page.goto(`${service().url}/menu/items`)
    await page.getByRole('article', { name: 'Americano', exact: true }).waitFor()
    const downloadDir = mkdtempSync(path.join(tmpdir(), 'tavro-menu-export-'))
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Export Excel' }).click(),
    ])
    expect(download.suggestedFilename()).toMatch(/^Tavro-Menu-\d{4}-\d{2}-\d{2}\.xlsx$/)
    const file = path.join(downloadDir, download.suggestedFilename())
    await download.saveAs(file)
    const book = new ExcelJS.Workbook()
    await book.xlsx.readFile(file)
    expect(book.worksheets.map((s) => s.name)).toEqual(['Items', 'Categories', 'Addons'])
    const text = (name: string) =>
      book
        .getWorksheet(name)!
        .getSheetValues()
        .flat()
        .map((v) => String(v ?? ''))
    expect(text('Items')).toContain('Latte')
    expect(text('Categories')).toContain('Hot coffee')
    expect(text('Addons')).toContain('Oat milk')
    await page.context().close()
  })

  it('finds the vowelled Arabic name from plain letters, right to left', { timeout: 60_000 }, async () => {
    const page = await signedIn()
    await page.goto(`${service().url}/menu/items`)
    await page.getByRole('article', { name: 'Americano', exact: true }).waitFor()
    await page.getByRole('button', { name: 'Switch language' }).click()
    await page.getByRole('heading', { name: 'القائمة' }).first().waitFor()
    expect(await page.locator('html').getAttribute('dir')).toBe('rtl')
    await page.getByPlaceholder('ابحث في الأصناف').fill('لاتيه')
    await page.getByRole('article', { name: 'لَاتِيه', exact: true }).waitFor()
    await shot(page, 'menu-items-ar')
    await page.getByRole('tab', { name: 'الأقسام' }).click()
    await page.getByRole('article', { name: 'قهوة ساخنة' }).waitFor()
    await shot(page, 'menu-categories-ar')
    await page.context().close()
  })
})
