import type { Page, Request } from 'playwright-core'
import { describe, expect, it } from 'vitest'
import { DEMO_PASSWORD } from './service'
import { serviceJourney } from './journey'

// Signing in, keeping and losing the session, the scope headers and the live-update stream, against a
// real tavro-service with a freshly seeded demo business.

describe('session journeys against tavro-service', () => {
  const { browser, service } = serviceJourney()

  async function open(path: string, locale?: string) {
    return browser.open(path, { session: null, baseUrl: service().url, locale })
  }

  async function signIn(page: Page, email: string, password = DEMO_PASSWORD) {
    await page.getByLabel('Email address').fill(email)
    await page.getByLabel('Password', { exact: true }).fill(password)
    await page.getByRole('button', { name: 'Sign in' }).click()
  }

  it('the owner signs in, lands on the dashboard, and a reload keeps the session', async () => {
    const page = await open('/login')
    await signIn(page, 'owner@demo.test')
    await page.waitForURL((url) => url.pathname === '/')
    await page.getByRole('button', { name: 'Account' }).waitFor()
    await page.reload()
    await page.getByRole('button', { name: 'Account' }).waitFor()
    expect(new URL(page.url()).pathname).toBe('/')
    await page.context().close()
  })

  it('a wrong password says "Invalid credentials" and keeps the form', async () => {
    const page = await open('/login')
    await signIn(page, 'owner@demo.test', 'not-the-password')
    await page.getByText('Invalid credentials').waitFor()
    expect(await page.getByLabel('Email address').inputValue()).toBe('owner@demo.test')
    expect(await page.getByLabel('Password', { exact: true }).inputValue()).toBe('not-the-password')
    expect(new URL(page.url()).pathname).toBe('/login')
    await page.context().close()
  })

  it('a refused token sends the user to sign in with the way back, and signing in returns there', async () => {
    const page = await open('/login')
    await signIn(page, 'owner@demo.test')
    await page.waitForURL((url) => url.pathname === '/')
    // The service no longer accepts this token (as after a key change): the next call answers 401.
    await page.evaluate(() => {
      const record = JSON.parse(localStorage.getItem('tavro.auth')!)
      record.state.token = 'e2e.refused.token'
      localStorage.setItem('tavro.auth', JSON.stringify(record))
    })
    await page.goto(`${service().url}/customers?members=true`)
    await page.waitForURL((url) => url.pathname === '/login')
    expect(new URL(page.url()).searchParams.get('redirect')).toMatch(/^\/customers\?.*members=true/)
    await signIn(page, 'owner@demo.test')
    await page.waitForURL((url) => url.pathname === '/customers')
    expect(new URL(page.url()).searchParams.get('members')).toBe('true')
    await page.context().close()
  })

  it("a teller's requests carry their own branch while the scope shows all branches", async () => {
    const page = await open('/login')
    const sent: Request[] = []
    page.on('request', (r) => {
      if (r.url().includes('/api/') && !r.url().includes('/auth/login')) sent.push(r)
    })
    await signIn(page, 'teller@demo.test')
    await page.waitForURL((url) => url.pathname === '/')
    await expect.poll(() => sent.length, { timeout: 15_000 }).toBeGreaterThan(0)
    expect(new URL(page.url()).searchParams.get('branchId')).toBeNull()
    const branches = new Set(await Promise.all(sent.map(async (r) => (await r.allHeaders())['x-branch-id'])))
    expect(branches.size).toBe(1)
    const own = await page.evaluate(
      () => JSON.parse(localStorage.getItem('tavro.auth')!).state.user.branch_id,
    )
    expect(own).toMatch(/\S+/)
    expect([...branches]).toEqual([own])
    await page.context().close()
  })

  it('the live-update stream reconnects after the service restarts', async () => {
    const page = await open('/login')
    await signIn(page, 'owner@demo.test')
    await page.waitForURL((url) => url.pathname === '/')
    const token = await page.evaluate(
      () => JSON.parse(localStorage.getItem('tavro.auth')!).state.token as string,
    )
    const branches = (await (
      await fetch(`${service().url}/api/branches`, { headers: { Authorization: `Bearer ${token}` } })
    ).json()) as { id: string; kind: string }[]
    const branch = branches.find((b) => b.kind === 'branch')!
    const streams: string[] = []
    page.on('request', (r) => {
      if (r.url().includes('/api/realtime/stream')) streams.push(r.url())
    })
    await page.goto(`${service().url}/?branchId=${branch.id}&preset=30d`)
    await expect.poll(() => streams.length, { timeout: 15_000 }).toBe(1)
    expect(streams[0]).toContain(`branch_id=${branch.id}`)
    await service().restart()
    await expect.poll(() => streams.length, { timeout: 20_000 }).toBeGreaterThan(1)
    await page.context().close()
  })
})
