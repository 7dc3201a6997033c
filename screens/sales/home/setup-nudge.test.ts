import { describe, expect, it } from 'vitest'
import { nudgeCount } from './SetupNudge'

describe('the set-up card on Home', () => {
  const steps = (done: number, total = 6) => Array.from({ length: total }, (_, i) => ({ done: i < done }))
  it.each([
    ['no answer yet', undefined, null],
    ['an answer with no steps', [], null],
    ['nothing done', steps(0), { done: 0, total: 6 }],
    ['three of six done', steps(3), { done: 3, total: 6 }],
    ['every step done', steps(6), null],
  ])('%s', (_, given, expected) => {
    expect(nudgeCount(given)).toEqual(expected)
  })
})
