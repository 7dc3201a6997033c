import { readFileSync } from 'node:fs'
import type { Page } from 'playwright-core'
import { describe, expect, it } from 'vitest'
import { serviceJourney } from './journey'

// A business starts from nothing: an empty database, sign-up in Arabic with the code read from the outbox, the
// set-up wizard (the business, its first branch in Riyadh, the café menu), then the dashboard.

const SCREENSHOTS = process.env.TAVRO_E2E_SCREENSHOTS

/** The last code the service wrote to its outbox for this e-mail. */
export function codeFor(db: string, email: string): string {
  const lines = readFileSync(`${db}.outbox`, 'utf8').trim().split('\n')
  const mine = lines.map((l) => JSON.parse(l) as { to: string; code: string }).filter((l) => l.to === email)
  const code = mine.at(-1)?.code
  if (!code) throw new Error(`no code was sent to ${email}`)
  return code
}

describe('starting a business from nothing', () => {
  const { browser, service } = serviceJourney({ empty: true })

  async function api<T>(page: Page, path: string): Promise<T> {
    return page.evaluate(async (p) => {
      const token = (JSON.parse(localStorage.getItem('tavro.auth') ?? '{}') as { state?: { token?: string } })
        .state?.token
      const r = await fetch(`/api${p}`, { headers: { Authorization: `Bearer ${token}` } })
      return (await r.json()) as T
    }, path) as Promise<T>
  }

  it(
    'signs up in Arabic, goes through the wizard and lands on the dashboard',
    { timeout: 120_000 },
    async () => {
      const page = await browser.open('/signup', { session: null, baseUrl: service().url, locale: 'ar-EG' })
      await page.getByRole('heading', { name: 'افتح مقهاك على تافرو' }).waitFor()
      expect(await page.evaluate(() => document.documentElement.dir)).toBe('rtl')
      await page.getByLabel('اسم النشاط').fill('قهوة الركن')
      await page.getByLabel('اسمك').fill('منى عادل')
      await page.getByLabel('البريد الإلكتروني').fill('mona@corner.test')
      await page.getByLabel('رقم الموبايل').fill('01001234567')
      // The rule is shown as the person types: a weak password is refused before anything is sent.
      await page.getByLabel('كلمة المرور').fill('short')
      await page.getByRole('button', { name: 'أرسل لي رمزًا' }).click()
      await page.getByText('كلمة المرور لا تستوفي الشروط بعد').waitFor()
      await page.getByLabel('كلمة المرور').fill('قهوة2026ركن')
      if (SCREENSHOTS) await page.screenshot({ path: `${SCREENSHOTS}/signup-ar.png`, fullPage: true })
      await page.getByRole('button', { name: 'أرسل لي رمزًا' }).click()
      await page.getByRole('heading', { name: 'تحقق من بريدك' }).waitFor()

      // A wrong code first, then the one from the outbox.
      const code = codeFor(service().db, 'mona@corner.test')
      await page.getByLabel('الرمز').fill(code === '000000' ? '111111' : '000000')
      await page.getByRole('button', { name: 'أنشئ نشاطي' }).click()
      await page.getByText('هذا الرمز خاطئ.').first().waitFor()
      await page.getByLabel('الرمز').fill(code)
      await page.getByRole('button', { name: 'أنشئ نشاطي' }).click()
      await page.waitForURL((url) => url.pathname === '/onboarding')

      // The business: its name and time zone.
      await page.getByRole('heading', { name: 'نشاطك' }).waitFor()
      if (SCREENSHOTS)
        await page.screenshot({ path: `${SCREENSHOTS}/wizard-business-ar.png`, fullPage: true })
      await page.getByLabel('اسم النشاط').fill('قهوة الركن - الرياض')
      await chooseZone(page, 'wizard-business-zone', 'Asia/Riyadh')
      await page.getByRole('button', { name: 'احفظ وتابع' }).click()

      // The first branch, in Riyadh.
      await page.getByRole('heading', { name: 'فرعك الأول' }).waitFor()
      await page.getByLabel('اسم الفرع').fill('العليا')
      await page.getByLabel('العنوان').fill('طريق العليا')
      await chooseZone(page, 'wizard-branch-zone', 'Asia/Riyadh')
      await page.getByRole('button', { name: 'احفظ وتابع' }).click()

      // The café menu.
      await page.getByRole('heading', { name: 'قائمتك' }).waitFor()
      await page.getByRole('button', { name: /ابدأ بقائمة مقهى/ }).click()
      await page.getByRole('heading', { name: 'فريقك' }).waitFor({ timeout: 30_000 })
      await page.getByRole('button', { name: 'متابعة' }).click()
      await page.getByRole('heading', { name: 'افتح لوحة التحكم' }).waitFor()
      if (SCREENSHOTS) await page.screenshot({ path: `${SCREENSHOTS}/wizard-finish-ar.png`, fullPage: true })
      await page.getByRole('button', { name: 'افتح لوحة التحكم', exact: true }).click()
      await page.waitForURL((url) => url.pathname === '/')

      // What the service now holds: one business made by its owner, its branch in Riyadh, the menu, set-up done.
      const me = await api<{ org_id: string; role: string }>(page, '/auth/me')
      expect(me.role).toBe('org_admin')
      const org = await api<{ name: string; source: string; timezone: string }>(page, `/orgs/${me.org_id}`)
      expect(org).toMatchObject({ name: 'قهوة الركن - الرياض', source: 'self', timezone: 'Asia/Riyadh' })
      const branches = await api<{ name: string; timezone: string }[]>(page, `/branches?org_id=${me.org_id}`)
      expect(branches.map((b) => [b.name, b.timezone])).toEqual([['العليا', 'Asia/Riyadh']])
      const onboarding = await api<{ completed: boolean; steps: { key: string; done: boolean }[] }>(
        page,
        `/orgs/${me.org_id}/onboarding`,
      )
      expect(onboarding.completed).toBe(true)
      expect(onboarding.steps.filter((s) => s.done).map((s) => s.key)).toEqual([
        'business',
        'branches',
        'menu',
      ])
      const items = await api<{ name: string; name_translations: { ar?: string } | null }[]>(
        page,
        `/menu-items?org_id=${me.org_id}&per_page=100`,
      )
      expect(items.length).toBe(14)
      expect(items.find((i) => i.name === 'Latte')?.name_translations?.ar).toBe('لاتيه')

      // Home greets the owner in the business's zone, and its set-up card counts what is done.
      await page.getByRole('heading', { name: 'مرحبًا بعودتك، منى عادل' }).waitFor()
      await page.getByText('توقيت Riyadh').first().waitFor()
      await page.getByText('مقهاك مفتوح · 3/6 مكتمل').first().waitFor()
      if (SCREENSHOTS) await page.screenshot({ path: `${SCREENSHOTS}/home-nudge-ar.png`, fullPage: true })

      // Set-up is finished: the dashboard stays put after a reload; the dismissed card stays hidden in this tab.
      await page.getByRole('button', { name: 'إخفاء' }).click()
      await page.reload()
      await page.getByRole('heading', { name: 'مرحبًا بعودتك، منى عادل' }).waitFor()
      expect(new URL(page.url()).pathname).toBe('/')
      expect(await page.getByText('مقهاك مفتوح').count()).toBe(0)
      if (SCREENSHOTS)
        await page.screenshot({ path: `${SCREENSHOTS}/home-after-signup-ar.png`, fullPage: true })
    },
  )
})

async function chooseZone(page: Page, id: string, zone: string) {
  await page.locator(`#${id}`).click()
  await page.getByRole('searchbox').fill(zone.split('/')[1]!)
  await page
    .getByRole('option', { name: new RegExp(zone) })
    .first()
    .click()
}
