import { screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { viewFromCatalogue } from '@/app/access/catalogue-view'
import { SIGNED_OUT_VIEW, publishPermissionView } from '@/app/access/use-permissions'
import type { RecordedRequest } from '@/app/api/testing'
import type { AccessFlag } from '@/app/api/generated/model'
import { renderApp, TEST_OWNER } from '@/app/test-utils'

const flag = (id: string, over: Partial<AccessFlag> = {}): AccessFlag => ({
  id,
  branch_id: 'b1',
  author_name: `Person ${id}`,
  reason: 'unauthorized_offline',
  capability: 'orders.void',
  occurred_at: '2026-03-10T08:30:00Z',
  reviewed_at: null,
  note: null,
  ...over,
})

const OPEN = [
  flag('f1', { author_name: 'Salma', capability: 'orders.staff_drink.record:pool_off' }),
  flag('f2', { author_name: 'Karim', reason: 'pin_wrong_branch', capability: 'pos.sign_in' }),
]
const REVIEWED = flag('f3', { author_name: 'Hany', reviewed_at: '2026-03-11T09:00:00Z' })

const page = (data: AccessFlag[], total_pages = 1) => ({
  status: 200,
  data: { data, total: data.length, total_pages },
})
const flagRequests = (log: RecordedRequest[]) =>
  log.filter((r) => r.method === 'GET' && r.url === '/authz/flags')

beforeEach(() => publishPermissionView(viewFromCatalogue('org_admin')))
afterEach(() => publishPermissionView(SIGNED_OUT_VIEW))

describe('review screen', { timeout: 30_000 }, () => {
  it('lists the flags with what happened, the permission and a mark or a badge; the switch adds reviewed ones', async () => {
    const { requests, router } = await renderApp('/access/review', {
      routes: {
        'GET /authz/flags': (config) => page(config.params?.include_reviewed ? [...OPEN, REVIEWED] : OPEN, 3),
      },
    })
    const table = await screen.findByRole('table', { name: 'Flagged acts' })
    expect(screen.getByRole('heading', { name: 'Review', level: 1 })).toBeInTheDocument()
    expect(screen.getByRole('navigation', { name: 'Access area' })).toBeInTheDocument()
    const salma = within(table).getByText('Salma').closest('tr')!
    expect(
      within(salma).getByText('Staff drink rung offline while staff drinks were off at the branch'),
    ).toBeInTheDocument()
    expect(within(salma).getByText('Record a staff drink')).toBeInTheDocument()
    const karim = within(table).getByText('Karim').closest('tr')!
    expect(within(karim).getByText("Correct PIN at a branch they don't work at")).toBeInTheDocument()
    expect(within(karim).getByRole('button', { name: 'Mark reviewed' })).toBeInTheDocument()
    expect(flagRequests(requests).at(-1)!.params).toEqual({
      org_id: TEST_OWNER.org_id,
      include_reviewed: false,
      page: 1,
      per_page: 20,
    })

    await userEvent.click(screen.getByRole('switch', { name: 'Show reviewed' }))
    const hany = (await within(table).findByText('Hany')).closest('tr')!
    expect(within(hany).getByText('Reviewed')).toBeInTheDocument()
    expect(within(hany).queryByRole('checkbox')).toBeNull()
    expect(within(hany).queryByRole('button', { name: 'Mark reviewed' })).toBeNull()
    expect(router.state.location.search).toMatchObject({ reviewed: true })

    await userEvent.click(screen.getByRole('button', { name: 'Next page' }))
    await waitFor(() =>
      expect(flagRequests(requests).at(-1)!.params).toMatchObject({ page: 2, include_reviewed: true }),
    )
  })

  it('bulk review: select all shown takes the open ones; a partial answer lists what stayed and clears the selection', async () => {
    let listed = 0
    const { requests } = await renderApp('/access/review?reviewed=true', {
      routes: {
        'GET /authz/flags': () => {
          listed++
          return page([...OPEN, REVIEWED])
        },
        'POST /authz/flags/bulk-review': {
          status: 200,
          data: { resolved: ['f1'], pending: [{ id: 'f2', reason: 'already_reviewed' }] },
        },
      },
    })
    await screen.findByRole('table', { name: 'Flagged acts' })
    const all = screen.getByRole('checkbox', { name: 'Select all shown' })
    await userEvent.click(screen.getByRole('checkbox', { name: 'Select #f1' }))
    expect(all).toHaveProperty('indeterminate', true)
    await userEvent.click(all)
    expect(all).toBeChecked()
    expect(all).toHaveProperty('indeterminate', false)
    const bar = screen.getByRole('form', { name: '2 selected' })
    await userEvent.type(
      within(bar).getByRole('textbox', { name: 'Note (optional)' }),
      '  checked the till roll ',
    )
    const before = listed
    await userEvent.click(within(bar).getByRole('button', { name: 'Mark 2 reviewed' }))

    const alert = await screen.findByRole('alert')
    expect(alert).toHaveTextContent('Resolved 1, 1 could not be resolved')
    expect(within(alert).getByText('#f2: already reviewed')).toBeInTheDocument()
    const sent = requests.find((r) => r.url === '/authz/flags/bulk-review')!
    expect(JSON.parse(sent.data as string)).toEqual({ flag_ids: ['f1', 'f2'], note: 'checked the till roll' })
    expect(screen.queryByRole('form', { name: /selected/ })).toBeNull()
    expect(screen.getByRole('checkbox', { name: 'Select #f1' })).not.toBeChecked()
    await waitFor(() => expect(listed).toBeGreaterThan(before))
  })

  it('a failed bulk review keeps the selection and the note; a blank note is not sent', async () => {
    let fail = true
    const { requests } = await renderApp('/access/review', {
      routes: {
        'GET /authz/flags': page(OPEN),
        'POST /authz/flags/bulk-review': () =>
          fail ? { status: 500, data: {} } : { status: 200, data: { resolved: ['f2'], pending: [] } },
      },
    })
    await userEvent.click(await screen.findByRole('checkbox', { name: 'Select #f2' }))
    await userEvent.type(screen.getByRole('textbox', { name: 'Note (optional)' }), '   ')
    await userEvent.click(screen.getByRole('button', { name: 'Mark 1 reviewed' }))
    await screen.findByText('Server error — please try again later.')
    expect(screen.getByRole('checkbox', { name: 'Select #f2' })).toBeChecked()
    expect(screen.getByRole('textbox', { name: 'Note (optional)' })).toHaveValue('   ')

    fail = false
    await userEvent.click(screen.getByRole('button', { name: 'Mark 1 reviewed' }))
    await screen.findByText('Resolved 1')
    const sent = requests.filter((r) => r.url === '/authz/flags/bulk-review').at(-1)!
    expect(JSON.parse(sent.data as string)).toEqual({ flag_ids: ['f2'] })
    expect(screen.queryByRole('alert')).toBeNull()
  })

  it('marking one that someone else already reviewed says so and reloads the list', async () => {
    let listed = 0
    const { requests } = await renderApp('/access/review', {
      routes: {
        'GET /authz/flags': () => {
          listed++
          return page(OPEN)
        },
        'POST /authz/flags/f2/review': { status: 409, data: { code: 'FLAG_ALREADY_REVIEWED' } },
      },
    })
    const table = await screen.findByRole('table', { name: 'Flagged acts' })
    const before = listed
    const karim = within(table).getByText('Karim').closest('tr')!
    await userEvent.click(within(karim).getByRole('button', { name: 'Mark reviewed' }))
    await screen.findByText('Someone has already marked this reviewed.')
    expect(requests.some((r) => r.method === 'POST' && r.url === '/authz/flags/f2/review')).toBe(true)
    await waitFor(() => expect(listed).toBeGreaterThan(before))
  })

  it('says when there is nothing to review', async () => {
    await renderApp('/access/review', { routes: { 'GET /authz/flags': page([]) } })
    expect(await screen.findByText('Nothing to review')).toBeInTheDocument()
    expect(screen.getByText('Flagged offline acts and wrong-branch PINs appear here.')).toBeInTheDocument()
  })

  it('a cashier gets the restricted panel and no request for flags', async () => {
    publishPermissionView(viewFromCatalogue('teller'))
    const { requests } = await renderApp('/access/review', { routes: { 'GET /authz/flags': page(OPEN) } })
    expect(await screen.findByText('Not available on this account')).toBeInTheDocument()
    expect(flagRequests(requests)).toEqual([])
  })
})
