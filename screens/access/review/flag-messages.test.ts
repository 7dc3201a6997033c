import { describe, expect, it } from 'vitest'
import { i18next, initI18n } from '@/app/i18n'
import {
  allShownSelected,
  bulkOutcome,
  canMark,
  permissionLabel,
  toggleAllShown,
  whatHappened,
  type FlagMessage,
} from './flag-messages'

function say(message: FlagMessage, language: 'en' | 'ar' = 'en') {
  initI18n(language)
  return message.raw ?? i18next.t(message.key!, { lng: language })
}

describe('what happened', () => {
  it.each([
    // the detail code wins over the reason for the staff-drink capability
    [
      'orders.staff_drink.record:comp_mismatch',
      'unauthorized_offline',
      'Staff drink: the till gave a different amount free than the server priced',
      'warning',
    ],
    [
      'orders.staff_drink.record:overspent',
      'stale_snapshot',
      "Staff drink: over the allowance, and the till hadn't counted it as over",
      'warning',
    ],
    [
      'orders.staff_drink.record:device_overcounted',
      'unauthorized_offline',
      'Staff drink: the till counted it as over the allowance; the server did not',
      'info',
    ],
    [
      'orders.staff_drink.record:duplicate_id',
      'unauthorized_offline',
      'Staff drink: the same drink was already rung on another order',
      'warning',
    ],
    [
      'orders.staff_drink.record:pool_off',
      'stale_snapshot',
      'Staff drink rung offline while staff drinks were off at the branch',
      'danger',
    ],
    [
      'orders.staff_drink.record:no_eligible_items',
      'stale_snapshot',
      'Staff drink rung offline while no items counted as staff drinks',
      'danger',
    ],
    [
      'orders.staff_drink.record:item_not_eligible',
      'stale_snapshot',
      "Staff drink rung offline on an item that doesn't count as one",
      'danger',
    ],
    [
      'orders.staff_drink.record:note_required',
      'stale_snapshot',
      'Staff drink rung offline with no note saying who it was for',
      'warning',
    ],
    // no detail, an unknown detail, or a detail on another capability: the reason speaks
    ['orders.void', 'stale_snapshot', 'Done offline before a permission change reached the till', 'info'],
    ['refunds.create', 'unauthorized_offline', 'Done offline without the permission', 'danger'],
    ['pos.sign_in', 'pin_wrong_branch', "Correct PIN at a branch they don't work at", 'warning'],
    [
      'orders.staff_drink.record:new_code',
      'unauthorized_offline',
      'Done offline without the permission',
      'danger',
    ],
    [
      'orders.void:comp_mismatch',
      'stale_snapshot',
      'Done offline before a permission change reached the till',
      'info',
    ],
    // a reason this build does not know is shown as sent; names of object members are not reasons
    ['orders.void', 'till_clock_skew', 'till_clock_skew', 'neutral'],
    ['orders.void', 'toString', 'toString', 'neutral'],
    ['orders.staff_drink.record:constructor', 'toString', 'toString', 'neutral'],
  ])('%s with %s says "%s" (%s)', (capability, reason, text, tone) => {
    const message = whatHappened({ capability, reason })
    expect(say(message)).toBe(text)
    expect(message.tone).toBe(tone)
  })

  it('has an Arabic text for every message', () => {
    expect(
      say(whatHappened({ capability: 'orders.staff_drink.record:pool_off', reason: 'x' }), 'ar'),
    ).toMatch(/مشروب موظف/)
    expect(say(whatHappened({ capability: 'pos.sign_in', reason: 'pin_wrong_branch' }), 'ar')).toMatch(/PIN/)
  })
})

describe('permission label', () => {
  it.each([
    ['orders.void', 'en', 'Void orders'],
    ['orders.staff_drink.record:comp_mismatch', 'en', 'Record a staff drink'],
    ['orders.void', 'ar', expect.not.stringMatching(/[A-Za-z]/)],
    ['kitchen.teleport', 'en', 'kitchen.teleport'],
    ['kitchen.teleport:fast', 'ar', 'kitchen.teleport:fast'],
  ])('%s in %s', (capability, language, expected) => {
    expect(permissionLabel(capability, language as 'en' | 'ar')).toEqual(expected)
  })
})

describe('bulk review answer', () => {
  it('two of five still pending gives the partial message listing each with its reason', () => {
    const outcome = bulkOutcome({
      resolved: ['1', '2', '5'],
      pending: [
        { id: '3', reason: 'already_reviewed' },
        { id: '4', reason: 'not_found' },
      ],
    })
    expect(outcome).toEqual({
      tone: 'warning',
      ok: 3,
      failed: 2,
      pending: [
        { id: '3', reason: 'already_reviewed' },
        { id: '4', reason: 'not_found' },
      ],
    })
    initI18n('en')
    expect(i18next.t('access.review.partial', { ok: outcome.ok, failed: outcome.failed })).toBe(
      'Resolved 3, 2 could not be resolved',
    )
  })

  it('all resolved is a success', () => {
    expect(bulkOutcome({ resolved: ['1', '2'], pending: [] })).toMatchObject({
      tone: 'success',
      ok: 2,
      failed: 0,
    })
  })
})

describe('selection', () => {
  it('offers marking only open flags, only to reviewers', () => {
    expect(canMark({ reviewed_at: null }, true)).toBe(true)
    expect(canMark({ reviewed_at: '2026-01-01T10:00:00Z' }, true)).toBe(false)
    expect(canMark({ reviewed_at: null }, false)).toBe(false)
  })

  it('"Select all shown" adds the shown rows, and unticking removes only them', () => {
    const fromOtherPage = new Set(['9'])
    const all = toggleAllShown(['1', '2'], fromOtherPage)
    expect([...all].sort()).toEqual(['1', '2', '9'])
    expect(allShownSelected(['1', '2'], all)).toBe(true)
    expect([...toggleAllShown(['1', '2'], all)]).toEqual(['9'])
    // one of the shown rows missing: ticking completes the set rather than clearing it
    expect([...toggleAllShown(['1', '2'], new Set(['1']))].sort()).toEqual(['1', '2'])
    expect(allShownSelected([], new Set())).toBe(false)
  })
})
