import { describe, expect, it } from 'vitest'
import { firstOpenStep } from '../onboarding/first-open-step'
import { passwordChecks } from './signup-rules'

describe('the password rule as the person types', () => {
  it.each([
    ['', { length: false, letter: false, digit: false }],
    ['short1', { length: false, letter: true, digit: true }],
    ['onlyletters', { length: true, letter: true, digit: false }],
    ['1234567890', { length: true, letter: false, digit: true }],
    ['!!!!####1', { length: true, letter: false, digit: true }],
    ['قهوة2026ركن', { length: true, letter: true, digit: true }],
    ['brew2026cups', { length: true, letter: true, digit: true }],
  ])('%j', (password, expected) => {
    const got = Object.fromEntries(passwordChecks(password).map((c) => [c.key, c.met]))
    expect(got).toEqual(expected)
  })
})

describe('the wizard resumes at the first step not done', () => {
  const steps = (done: string[]) =>
    ['business', 'branches', 'menu', 'recipes', 'inventory', 'team'].map((key) => ({
      key,
      done: done.includes(key),
    }))
  it.each([
    [[], 'business'],
    [['business'], 'branches'],
    [['business', 'branches'], 'menu'],
    [['branches', 'menu'], 'business'],
    [['business', 'branches', 'menu'], 'team'],
    [['business', 'branches', 'menu', 'team'], 'finish'],
  ])('done %j → %s', (done, expected) => {
    expect(firstOpenStep(steps(done))).toBe(expected)
  })
})
