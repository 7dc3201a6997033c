import { execFileSync } from 'node:child_process'
import path from 'node:path'
import { describe, expect, it } from 'vitest'
import { serviceJourney } from './journey'

// The business day of a branch end to end: the owner sets Zamalek's day to start at 03:00, and after midnight the
// scope's "Today" is still the evening's day, in English and in Arabic.

/** The latest 01:30 on Cairo's wall clock before now, and the Cairo calendar day it falls on. */
function lastCairoHalfPastOne(): { at: number; day: number } {
  const now = Date.now()
  for (let back = 0; back < 2; back++) {
    const probe = new Date(now - back * 86_400_000)
    const parts = Object.fromEntries(
      new Intl.DateTimeFormat('en-GB', {
        timeZone: 'Africa/Cairo',
        year: 'numeric',
        month: 'numeric',
        day: 'numeric',
        timeZoneName: 'longOffset',
      })
        .formatToParts(probe)
        .map((p) => [p.type, p.value]),
    )
    const offset = /GMT([+-]\d{2}):(\d{2})/.exec(parts.timeZoneName ?? '')
    const minutes = offset ? Number(offset[1]) * 60 + Math.sign(Number(offset[1])) * Number(offset[2]) : 0
    const at =
      Date.UTC(Number(parts.year), Number(parts.month) - 1, Number(parts.day), 1, 30) - minutes * 60_000
    if (at <= now) return { at, day: Number(parts.day) }
  }
  throw new Error('no 01:30 in the last two days')
}

describe('the business day of a branch against tavro-service', () => {
  const { service, signedIn: signIn } = serviceJourney()

  const signedIn = () => signIn()

  it('a day that starts at 03:00 keeps the night on the evening’s "Today"', { timeout: 90_000 }, async () => {
    const page = await signedIn()
    await page.goto(`${service().url}/branches`)
    const table = page.getByRole('table', { name: 'Branches and warehouses' })
    await table.getByText('Zamalek', { exact: true }).first().click()
    const zamalek = new URL(page.url()).searchParams.get('edit')!
    const dialog = page.getByRole('dialog')
    await dialog.getByTestId('day-start-preview').getByText('Days change at midnight.').waitFor()
    await dialog.getByLabel('Day starts at').fill('03:00')
    await dialog.getByText(/An order at 1:30\sAM on Friday counts on Thursday\./).waitFor()
    await dialog.getByRole('button', { name: 'Save' }).click()
    await page.getByText('Branch updated').waitFor()
    // The change waits for the next business day, and the dialog says from when.
    await table.getByText('Zamalek', { exact: true }).first().click()
    await dialog.getByText(/The new start applies from/).waitFor()

    // A day later the change is in force: the service counts it from that day on.
    execFileSync('/usr/bin/python3', [
      '-c',
      'import sqlite3,sys; d=sqlite3.connect(sys.argv[1]); ' +
        'd.execute("UPDATE branches SET day_starts_from = NULL, previous_day_starts_at = day_starts_at WHERE id = ?", (sys.argv[2],)); d.commit()',
      path.join(service().dir, 'demo.db'),
      zamalek,
    ])

    // 01:30 at night: the evening's business day is still "Today", so tonight's date is not yet pickable.
    const night = lastCairoHalfPastOne()
    await page.clock.setFixedTime(night.at)
    await page.goto(`${service().url}/?branchId=${zamalek}&preset=today`)
    const period = page.getByRole('button', { name: 'Period' })
    await expect.poll(() => period.textContent()).toContain('until 03:00')
    await period.click()
    await page.getByText('A day runs until 03:00 the next morning.').waitFor()
    const grid = page.locator('[data-slot="range-calendar"] [role="grid"]')
    const cell = (day: number) => grid.getByRole('button').filter({ hasText: new RegExp(`^${day}$`) })
    expect(await cell(night.day).last().isDisabled()).toBe(true)
    await page.keyboard.press('Escape')

    // The Arabic pass: the same day, said in Arabic.
    await page.getByRole('button', { name: 'Switch language' }).click()
    await expect.poll(() => page.getByRole('button', { name: 'الفترة' }).textContent()).toContain('حتى 03:00')
    await page.getByRole('button', { name: 'الفترة' }).click()
    await page.getByText('يستمر اليوم حتى 03:00 من صباح اليوم التالي.').waitFor()
  })
})
