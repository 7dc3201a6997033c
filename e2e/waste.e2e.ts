import path from 'node:path'
import type { Page } from 'playwright-core'
import { describe, expect, it } from 'vitest'
import { serviceJourney } from './journey'

// The waste log end to end against a real tavro-service: waste recorded from the dialog posts one ledger
// movement (refused above what is on hand), the log lists it with its reason and the by-reason panel values it;
// then the same page in Arabic, right to left.

const SCREENSHOTS = process.env.TAVRO_E2E_SCREENSHOTS

type StockRow = { org_ingredient_id: string; ingredient_name: string; on_hand: number }

describe('waste journeys against tavro-service', () => {
  const { service, signedIn: signIn, pageApi: api } = serviceJourney()

  const signedIn = () => signIn()

  async function zamalek(page: Page) {
    const me = await api<{ org_id: string }>(page, '/auth/me')
    const branches = await api<{ id: string; name: string }[]>(page, `/branches?org_id=${me.org_id}`)
    return branches.find((b) => b.name === 'Zamalek')!.id
  }

  const onHand = async (page: Page, branch: string, name: string) =>
    (await api<StockRow[]>(page, `/inventory/branches/${branch}/stock`)).find(
      (r) => r.ingredient_name === name,
    )!.on_hand

  it(
    'records waste up to what is on hand and lists it, in English and Arabic',
    { timeout: 120_000 },
    async () => {
      const page = await signedIn()
      const branch = await zamalek(page)
      const before = await onHand(page, branch, 'Almond milk')
      await page.goto(`${service().url}/inventory/waste?branchId=${branch}`)
      const table = page.getByRole('table', { name: 'Waste entries' })
      await table.getByText('Full cream milk', { exact: true }).waitFor()
      await page.getByText('Total this period').waitFor()

      await page.getByRole('button', { name: 'Record waste' }).click()
      const dialog = page.getByRole('dialog')
      await dialog.getByRole('combobox', { name: 'Ingredient' }).click()
      await page.getByRole('option', { name: /^Almond milk/ }).click()
      await dialog.getByText(/ml on hand$/).waitFor()
      await dialog.getByLabel('Quantity').fill(String(before + 1))
      await dialog.getByRole('button', { name: 'Record' }).click()
      await dialog.getByText('More than on hand').first().waitFor()
      expect(await onHand(page, branch, 'Almond milk')).toBe(before)

      await dialog.getByLabel('Quantity').fill('120')
      await dialog.getByRole('combobox', { name: 'Reason' }).click()
      await page.getByRole('option', { name: 'Spoiled' }).click()
      await dialog.getByLabel('Note').fill('Left out overnight')
      await dialog.getByRole('button', { name: 'Record' }).click()
      await page.getByText('Waste recorded').first().waitFor()
      await dialog.waitFor({ state: 'detached' })
      const entry = table.getByRole('row').filter({ hasText: 'Almond milk' })
      await entry.getByText('Spoiled').waitFor()
      expect(await onHand(page, branch, 'Almond milk')).toBe(before - 120)
      if (SCREENSHOTS) await page.screenshot({ path: path.join(SCREENSHOTS, 'waste-en.png'), fullPage: true })

      await page.getByRole('button', { name: 'Switch language' }).click()
      await page.getByRole('heading', { name: 'سجل الهالك' }).first().waitFor()
      expect(await page.locator('html').getAttribute('dir')).toBe('rtl')
      await page.getByRole('table', { name: 'قيود الهالك' }).getByText('فاسد').first().waitFor()
      await page.getByText('الإجمالي لهذه الفترة').waitFor()
      if (SCREENSHOTS) await page.screenshot({ path: path.join(SCREENSHOTS, 'waste-ar.png'), fullPage: true })
      await page.getByRole('button', { name: 'تسجيل هالك' }).click()
      await page.getByRole('dialog').getByText('سجل الهالك').waitFor()
      if (SCREENSHOTS) await page.screenshot({ path: path.join(SCREENSHOTS, 'waste-dialog-ar.png') })
      await page.context().close()
    },
  )

  it(
    "shows the branch's stock value, low stock and today's waste, in both languages",
    { timeout: 90_000 },
    async () => {
      const page = await signedIn()
      const branch = await zamalek(page)
      const low = await api<{ org_ingredient_id: string }[]>(page, `/reports/branches/${branch}/low-stock`)
      expect(low.length).toBeGreaterThan(0)
      await page.goto(`${service().url}/inventory/today?branchId=${branch}`)
      const table = page.getByRole('table', { name: 'Low stock — reorder soon' })
      await table.getByRole('row').nth(1).waitFor()
      await page.getByText('Stock value', { exact: true }).first().waitFor()
      await page.getByText('Paper cup 12 oz').last().waitFor()
      if (SCREENSHOTS) await page.screenshot({ path: path.join(SCREENSHOTS, 'today-en.png'), fullPage: true })
      await page.getByRole('button', { name: 'Switch language' }).click()
      await page.getByRole('heading', { name: 'اليوم' }).first().waitFor()
      await page.getByRole('table', { name: 'مخزون منخفض — اطلب قريبًا' }).waitFor()
      if (SCREENSHOTS) await page.screenshot({ path: path.join(SCREENSHOTS, 'today-ar.png'), fullPage: true })
      await page.context().close()
    },
  )
})
