import { describe, expect, it } from 'vitest'

describe('the tests run far from the business zones', () => {
  it('the machine zone is Kiritimati (UTC+14), not Cairo', () => {
    expect(Intl.DateTimeFormat().resolvedOptions().timeZone).toBe('Pacific/Kiritimati')
    expect(new Date('2026-06-01T00:00:00Z').getTimezoneOffset()).toBe(-14 * 60)
  })
})
