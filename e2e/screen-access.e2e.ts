import { describe, expect, it } from 'vitest'
import { DEMO_PASSWORD } from './service'
import { serviceJourney } from './journey'

// What a list-and-dialog screen offers follows what the person may do: a manager looks at the branches without
// being offered changes, a kitchen account gets the restricted panel, and a dialog opened from the address finds
// a record that is not on the page shown.

type UserPage = { data: { id: string; name: string }[]; total: number; total_pages: number }

describe('screen access against tavro-service', () => {
  const { service, signedIn: signIn, api, login } = serviceJourney()

  const signedIn = (email: string, password = DEMO_PASSWORD) => signIn({ email, password })

  it('a manager sees the branches without New, Edit or Delete', async () => {
    const page = await signedIn('manager@demo.test')
    await page.goto(`${service().url}/branches`)
    const table = page.getByRole('table', { name: 'Branches and warehouses' })
    await table.getByText('Zamalek', { exact: true }).first().waitFor()
    expect(await page.getByRole('button', { name: 'New', exact: true }).count()).toBe(0)
    expect(await page.getByRole('button', { name: 'New warehouse' }).count()).toBe(0)
    expect(await table.getByRole('button', { name: /^(Edit|Delete) / }).count()).toBe(0)
    // A dialog in the address is not opened for someone who could not save it.
    await page.goto(`${service().url}/branches?edit=new`)
    await table.getByText('Zamalek', { exact: true }).first().waitFor()
    expect(await page.getByRole('dialog').count()).toBe(0)
    await page.context().close()
  })

  it('a kitchen account gets the restricted panel on the branches page', async () => {
    const owner = await login('owner@demo.test')
    const email = `kitchen-${Date.now()}@demo.test`
    const pin = String(100000 + (Date.now() % 900000))
    await api(owner, 'POST', '/users', {
      name: 'Kitchen Screen',
      role: 'kitchen',
      email,
      password: DEMO_PASSWORD,
      pin,
    })
    const page = await signedIn(email)
    await page.goto(`${service().url}/branches`)
    await page.getByText('Not available on this account').waitFor()
    expect(await page.getByRole('heading', { name: 'Branches' }).count()).toBe(1)
    expect(await page.getByRole('table', { name: 'Branches and warehouses' }).count()).toBe(0)
    await page.context().close()
  })

  // Accounts are made a few at a time (each PIN is hashed on purpose slowly): more time than one step needs.
  it('?edit=<id> opens an account that is not on the first page', { timeout: 180_000 }, async () => {
    const owner = await login('owner@demo.test')
    const orgId = owner.user.org_id!
    const firstPage = () => api<UserPage>(owner, 'GET', `/users?org_id=${orgId}&page=1&per_page=20`)
    // Enough accounts for a second page of twenty.
    let first = await firstPage()
    const stamp = Date.now() % 1000
    for (let batch = 0; first.total <= 20 && batch < 5; batch++) {
      await Promise.all(
        [0, 1, 2, 3, 4].map((k) => {
          const i = batch * 5 + k
          return api(owner, 'POST', '/users', {
            name: `Teller ${String(i).padStart(2, '0')}`,
            role: 'teller',
            pin: String(200000 + i * 7919 + stamp),
          })
        }),
      )
      first = await firstPage()
    }
    const second = await api<UserPage>(owner, 'GET', `/users?org_id=${orgId}&page=2&per_page=20`)
    const target = second.data.find((u) => !first.data.some((f) => f.id === u.id))!
    expect(target).toBeDefined()

    const page = await signedIn('owner@demo.test')
    await page.goto(`${service().url}/access/users?edit=${target.id}`)
    const dialog = page.getByRole('dialog', { name: 'Edit User' })
    await dialog.waitFor()
    await expect
      .poll(() => dialog.getByLabel('Full Name', { exact: true }).inputValue(), { timeout: 10_000 })
      .toBe(target.name)
    await page.context().close()
  })
})
