import { execFileSync } from 'node:child_process'
import { mkdtempSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'
import type { Page } from 'playwright-core'
import { describe, expect, it } from 'vitest'
import { serviceJourney } from './journey'

// The branches screen end to end against a real tavro-service: create a branch and a warehouse, edit, search,
// delete, and export a workbook that an independent reader opens.

const SCREENSHOTS = process.env.TAVRO_E2E_SCREENSHOTS

/** The business day in Cairo, as the export names its file. */
function cairoToday(): string {
  return new Intl.DateTimeFormat('en-CA', { timeZone: 'Africa/Cairo' }).format(new Date())
}

describe('branches journeys against tavro-service', () => {
  const { service, signedIn: signIn } = serviceJourney()

  const signedIn = (locale = 'en-GB') => signIn({ locale })

  const table = (page: Page) => page.getByRole('table', { name: 'Branches and warehouses' })

  // A long journey (a dozen round trips and a workbook read back): more time than one step needs.
  it('creates, edits, searches, deletes and exports', { timeout: 90_000 }, async () => {
    const page = await signedIn()
    await page.goto(`${service().url}/branches`)
    await table(page).getByText('Zamalek', { exact: true }).first().waitFor()

    // A branch, with its float in the same save.
    await page.getByRole('button', { name: 'New', exact: true }).click()
    expect(new URL(page.url()).searchParams.get('edit')).toBe('new')
    const dialog = page.getByRole('dialog')
    await dialog.getByLabel('Name', { exact: true }).fill('Dokki')
    await dialog.getByLabel('Address').fill('12 Mossadak St')
    await dialog.getByLabel('Standard float (EGP)').fill('250.50')
    await dialog.getByLabel('Printer model').click()
    await page.getByRole('option', { name: 'Epson TM-T88' }).click()
    await dialog.getByLabel('Printer IP').fill('192.168.1.50')
    await dialog.getByRole('button', { name: 'Save' }).click()
    await page.getByText('Branch created').waitFor()
    await table(page).getByText('Dokki', { exact: true }).first().waitFor()
    expect(new URL(page.url()).searchParams.get('edit')).toBeNull()
    await table(page).getByText('192.168.1.50:9100', { exact: true }).first().waitFor()

    // A warehouse: no float, printer or tax sections.
    await page.getByRole('button', { name: 'New warehouse' }).click()
    await dialog.getByText('Holds stock and sends it to branches.', { exact: false }).waitFor()
    expect(await dialog.getByLabel('Printer model').count()).toBe(0)
    await dialog.getByLabel('Name', { exact: true }).fill('Obour Store')
    await dialog.getByRole('button', { name: 'Save' }).click()
    await page.getByText('Warehouse created').waitFor()
    await table(page).getByText('Obour Store', { exact: true }).first().waitFor()

    // Edit through the row; a reload of the address reopens the same dialog.
    await table(page).getByText('Dokki', { exact: true }).click()
    await dialog.getByLabel('Name', { exact: true }).waitFor()
    await page.reload()
    await dialog.getByLabel('Name', { exact: true }).waitFor()
    expect(await dialog.getByLabel('Standard float (EGP)').inputValue()).toBe('250.5')
    await dialog.getByLabel('Name', { exact: true }).fill('Dokki Square')
    await dialog.getByRole('button', { name: 'Save' }).click()
    await page.getByText('Branch updated').waitFor()
    await table(page).getByText('Dokki Square', { exact: true }).first().waitFor()

    // Search narrows the rows and lives in the address.
    await page.getByPlaceholder('Search branches').fill('obour')
    await expect.poll(() => new URL(page.url()).searchParams.get('q')).toBe('obour')
    await expect.poll(() => table(page).getByText('Zamalek', { exact: true }).count()).toBe(0)
    await table(page).getByText('Obour Store', { exact: true }).first().waitFor()
    await page.getByPlaceholder('Search branches').fill('')

    // Delete asks first.
    await page.getByRole('button', { name: 'Delete Dokki Square' }).click()
    await page.getByText('Delete Dokki Square?').waitFor()
    await page.getByRole('alertdialog').getByRole('button', { name: 'Delete' }).click()
    await page.getByText('Branch deleted').waitFor()
    await expect.poll(() => table(page).getByText('Dokki Square', { exact: true }).count()).toBe(0)

    // Export: the workbook's name carries the business day and an independent reader opens it.
    const downloadDir = mkdtempSync(path.join(tmpdir(), 'tavro-branches-export-'))
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Export Excel' }).click(),
    ])
    expect(download.suggestedFilename()).toBe(`Tavro-Branches-${cairoToday()}.xlsx`)
    const file = path.join(downloadDir, download.suggestedFilename())
    await download.saveAs(file)
    const read = execFileSync('/usr/bin/python3', [
      '-c',
      'import sys, json, openpyxl\n' +
        'wb = openpyxl.load_workbook(sys.argv[1])\n' +
        'ws = wb["Branches"]\n' +
        'print(json.dumps({"sheets": wb.sheetnames, "values": [[c for c in r] for r in ws.iter_rows(values_only=True)]}, default=str))',
      file,
    ])
    const book = JSON.parse(String(read)) as { sheets: string[]; values: unknown[][] }
    expect(book.sheets).toEqual(['Branches'])
    const cells = book.values.flat().map(String)
    expect(cells).toContain('Obour Store')
    expect(cells).toContain('Zamalek')
    expect(cells).not.toContain('Dokki Square')
    expect(cells).toContain('Printer')

    if (SCREENSHOTS)
      await page.screenshot({ path: path.join(SCREENSHOTS, 'branches-en.png'), fullPage: true })
    await page.context().close()
  })

  it('reads right to left in Arabic', async () => {
    const page = await signedIn()
    await page.goto(`${service().url}/branches`)
    await table(page).getByText('Zamalek', { exact: true }).first().waitFor()
    await page.getByRole('button', { name: 'Switch language' }).click()
    await page.getByRole('heading', { name: 'الفروع' }).first().waitFor()
    expect(await page.locator('html').getAttribute('dir')).toBe('rtl')
    // The seeded places carry Arabic names; the phone keeps its left-to-right order in its isolate.
    await page.getByRole('table').getByText('الزمالك', { exact: true }).waitFor()
    expect(await page.getByRole('table').getByText('Zamalek', { exact: true }).count()).toBe(0)
    const phone = page.getByRole('table').getByText('+20 2 2735 1120', { exact: true })
    expect(await phone.evaluate((el) => getComputedStyle(el).direction)).toBe('ltr')
    if (SCREENSHOTS)
      await page.screenshot({ path: path.join(SCREENSHOTS, 'branches-ar.png'), fullPage: true })
    await page.context().close()
  })
})
