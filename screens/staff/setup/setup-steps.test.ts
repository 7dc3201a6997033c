import { describe, expect, it } from 'vitest'
import { firstOpen, stepsDone } from '@/app/staff/setup-checklist'
import { outsideEgypt, radiusInRange, readPin } from './setup-steps'

describe('reading a pasted pin', () => {
  it.each([
    [
      '!3d is tried before an at-sign pair',
      'https://www.google.com/maps/place/X/@30.1,31.2,17z/data=!3d30.0444!4d31.2357',
      { latitude: 30.0444, longitude: 31.2357 },
    ],
    ['bare coordinates with a comma', '30.0444, 31.2357', { latitude: 30.0444, longitude: 31.2357 }],
    ['bare coordinates with a space', '30.0444 31.2357', { latitude: 30.0444, longitude: 31.2357 }],
    [
      'a query parameter after loc:',
      'https://maps.google.com/?q=loc:30.05,31.25',
      { latitude: 30.05, longitude: 31.25 },
    ],
    ['a geo: text', 'geo:29.9792,31.1342', { latitude: 29.9792, longitude: 31.1342 }],
    ['Arabic digits and separators', '٣٠٫٠٤٤٤، ٣١٫٢٣٥٧', { latitude: 30.0444, longitude: 31.2357 }],
    ['rounded to 6 decimals', '30.04441234, 31.23571234', { latitude: 30.044412, longitude: 31.235712 }],
  ])('reads %s', (_name, text, pin) => {
    expect(readPin(text)).toEqual({ pin })
  })

  it.each([
    ['a place not on Earth', '300, 31', 'notOnEarth'],
    ['a short share link', 'https://maps.app.goo.gl/abc123', 'shortLink'],
    ['text without coordinates', 'the shop near the bridge', 'nothing'],
  ])('refuses %s', (_name, text, error) => {
    expect(readPin(text)).toEqual({ error })
  })

  it('warns outside Egypt and keeps the radius to 10–5,000 m', () => {
    expect(outsideEgypt({ latitude: 30.0444, longitude: 31.2357 })).toBe(false)
    expect(outsideEgypt({ latitude: 51.5, longitude: -0.12 })).toBe(true)
    expect([5, 10, 5000, 6000].map(radiusInRange)).toEqual([false, true, true, false])
  })
})

describe('the checklist', () => {
  const pinned = { kind: 'branch' as const, latitude: 30, longitude: 31, geo_radius_meters: 200 }
  const unpinned = { kind: 'branch' as const, latitude: null, longitude: null, geo_radius_meters: null }
  const lists = {
    branches: [pinned, unpinned],
    people: [{ employment_status: 'terminated' as const }],
    shifts: [{ is_active: true }],
    rules: { rules_saved_at: null },
  }

  it('needs every branch pinned, someone active, an active shift and saved rules', () => {
    expect(stepsDone(lists)).toEqual({ branches: false, employees: false, shifts: true, rules: false })
    expect(firstOpen(stepsDone(lists))).toBe('branches')
    const all = stepsDone({
      branches: [pinned],
      people: [{ employment_status: 'active' }],
      shifts: [{ is_active: true }],
      rules: { rules_saved_at: '2026-01-01T00:00:00Z' },
    })
    expect(Object.values(all).every(Boolean)).toBe(true)
    expect(firstOpen(all)).toBe('rules')
  })
})
