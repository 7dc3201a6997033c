import { describe, expect, it } from 'vitest'
import { platformLocalParts } from './clock'
import { wallClockText } from './use-export'

describe('the export moment on the second heading line', () => {
  const instant = Date.UTC(2026, 0, 31, 22, 30)

  it('is the business wall clock, 12-hour with AM/PM', () => {
    expect(wallClockText(instant, 'Africa/Cairo', platformLocalParts, 'en-GB')).toBe('01 Feb 2026, 12:30 AM')
    expect(wallClockText(instant, 'UTC', platformLocalParts, 'en-GB')).toBe('31 Jan 2026, 10:30 PM')
  })

  it('keeps Latin digits in Arabic', () => {
    const text = wallClockText(instant, 'Africa/Cairo', platformLocalParts, 'ar-EG')
    expect(text).toMatch(/01/)
    expect(text).toMatch(/2026/)
    expect(text).not.toMatch(/[٠-٩]/)
  })
})
