import { describe, expect, it } from 'vitest'
import { createFailureReporter, type FailureReport } from './failure-reports'
import { REDACTED, scrub, scrubText } from './scrub'

describe('scrub', () => {
  it('redacts personal and secret values in a nested report, keeps the rest, and cuts deep structures', () => {
    let deep: Record<string, unknown> = { leaf: 'bottom' }
    for (let i = 0; i < 15; i++) deep = { next: deep }
    const report = {
      component: 'api',
      status: 500,
      request: {
        url: '/staff/employees/e-1',
        body: {
          customer_name: 'Mona',
          phone: '201012345678',
          address: { street: '1 Nile St', city: 'Cairo' },
          lines: [{ qty: 2, national_id: '29801011234567' }],
          pin: '1234',
          note: 'call 01012345678 or mona@example.com, Authorization: Bearer abc.def.ghi',
        },
      },
      deep,
    }
    const out = scrub(report) as typeof report
    expect(out.component).toBe('api')
    expect(out.status).toBe(500)
    expect(out.request.url).toBe('/staff/employees/e-1')
    expect(out.request.body.customer_name).toBe(REDACTED)
    expect(out.request.body.phone).toBe(REDACTED)
    expect(out.request.body.address).toBe(REDACTED)
    expect(out.request.body.lines[0]).toEqual({ qty: 2, national_id: REDACTED })
    expect(out.request.body.pin).toBe(REDACTED)
    expect(out.request.body.note).not.toMatch(/01012345678|mona@example\.com|abc\.def/)
    expect(JSON.stringify(out.deep)).toContain('[truncated]')
    expect(JSON.stringify(out.deep)).not.toContain('bottom')
  })

  it.each([
    ['token=abc123&page=2', `token=${REDACTED}&page=2`],
    ['password: hunter2', `password: ${REDACTED}`],
    ['Basic dXNlcjpwYXNz', `Basic ${REDACTED}`],
    ['GET /public/menu/qahwa-house', `GET /public/menu/${REDACTED}`],
    ['+20 100 123 4567 called', `${REDACTED} called`],
    ['order 42 for 3 items', 'order 42 for 3 items'],
  ])('scrubs free text %j', (input, expected) => {
    expect(scrubText(input)).toBe(expected)
  })
})

describe('failure reporter', () => {
  it('sends the same report at most once per 5 minutes and forgets everything when 256 are held', () => {
    let now = 0
    const sent: FailureReport[] = []
    const report = createFailureReporter((r) => sent.push(r), () => now)
    const r = { component: 'api', operation: 'http_500', message: 'GET /a 500' }
    expect(report(r)).toBe(true)
    now = 299_999
    expect(report(r)).toBe(false)
    now = 300_000
    expect(report(r)).toBe(true)
    for (let i = 0; i < 255; i++) report({ ...r, message: `m${i}` })
    // The memory is now full (256); one more empties it, so the first one may go out again.
    report({ ...r, message: 'overflow' })
    expect(report(r)).toBe(true)
    expect(sent.length).toBe(1 + 1 + 255 + 1 + 1)
  })
})
