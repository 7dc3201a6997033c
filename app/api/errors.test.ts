import { AxiosError } from 'axios'
import { afterEach, describe, expect, it } from 'vitest'
import { i18next, initI18n } from '@/app/i18n'
import { contactActionFor, getErrorMessage, isRateLimited, isStaleRefusal } from './errors'

function httpError(status: number, data: unknown) {
  return new AxiosError('Request failed', 'ERR_BAD_RESPONSE', undefined, {}, {
    status,
    data,
    statusText: '',
    headers: {},
    config: {} as never,
  })
}

initI18n('en')
afterEach(() => void i18next.changeLanguage('en'))

describe('getErrorMessage', () => {
  it.each([
    [
      'the _above variant when the minimum is exclusive',
      422,
      { code: 'SETTING_OUT_OF_RANGE', vars: { field: 'Grace', min: 0, max: 60, min_inclusive: false } },
      {},
      'Grace must be more than 0 and at most 60.',
    ],
    [
      'the _below variant when the maximum is exclusive',
      422,
      { code: 'SETTING_OUT_OF_RANGE', vars: { field: 'Rate', min: 1, max: 5, max_inclusive: false } },
      {},
      'Rate must be from 1 and less than 5.',
    ],
    [
      'the _choice variant, with the caller label for the field',
      422,
      { code: 'SETTING_OUT_OF_RANGE', vars: { field: 'mode', allowed: ['a', 'b'] } },
      { fieldLabel: 'Rounding' },
      "Rounding: that value isn't one of the allowed choices.",
    ],
    [
      'the shift-setting field label table',
      422,
      { code: 'SHIFT_SETTING_INVALID', vars: { field: 'grace_minutes' } },
      {},
      "Grace (minutes) isn't valid.",
    ],
    [
      'a reason variant from the context',
      422,
      { code: 'REASON_REQUIRED' },
      { reasonFor: 'decline' },
      "Say why you're declining.",
    ],
    [
      'the paid month form',
      409,
      { code: 'PERIOD_CLOSED', vars: { paid: true } },
      { monthForm: true },
      "That month is paid, so it can't change. Pick an open month.",
    ],
    ['paid without the month form', 409, { code: 'PERIOD_CLOSED', vars: { paid: true } }, {}, "That month is paid, so it can't change. Pick a day in an open month."],
    [
      'payroll phases for PERIOD_ codes',
      409,
      { code: 'PERIOD_STATUS_MOVE', vars: { from: 'paid', to: 'draft' } },
      {},
      "A month that is Paid can't be moved to Open.",
    ],
    [
      'the named overlap, with a business date',
      409,
      { code: 'SHIFTS_OVERLAP', vars: { a: 'Morning', b: 'Late', date: '2026-03-05' } },
      {},
      'Morning and Late would overlap on 05 Mar 2026.',
    ],
    [
      'weekday names for days',
      409,
      { code: 'SHIFT_DAYS_IN_USE', vars: { name: 'Morning', days: [0, 6] } },
      {},
      'Morning still has people rostered on Sunday, Saturday. Move them first.',
    ],
    [
      'the owner-only advance cap',
      422,
      { code: 'ADVANCE_OVER_CAP', vars: { over_cap: true } },
      {},
      "That's over the advance cap. Only the owner can approve it.",
    ],
    ['an OPEN_SHIFT_CLOSED status variant', 409, { code: 'OPEN_SHIFT_CLOSED', vars: { status: 'filled' } }, {}, 'Someone already took that shift. The list is up to date now.'],
    ['a request status word', 409, { code: 'REQUEST_ALREADY_DECIDED', vars: { status: 'approved' } }, {}, 'This request was already decided: Approved.'],
    ['429 without a code', 429, {}, {}, 'Too many requests just now. Try again in a moment.'],
    ['403 without a code', 403, { error: 'Forbidden: nope' }, {}, "You don't have permission to perform this action."],
    ['the server text without its status word', 409, { code: 'SOMETHING_NEW', error: 'Conflict: the till is open' }, {}, 'the till is open'],
    ['the server message when there is no error text', 400, { message: 'Bad shape' }, {}, 'Bad shape'],
    ['a status message when there is no text', 409, {}, {}, 'This action conflicts with the current state.'],
    ['422 by status', 422, {}, {}, 'Please check the highlighted fields.'],
    ['5xx by status', 502, '<html>', {}, 'Server error — please try again later.'],
  ])('%s', (_name, status, body, context, expected) => {
    expect(getErrorMessage(httpError(status, body), context)).toBe(expected)
  })

  it('in Arabic, an English-only server text falls through to the Arabic status message', async () => {
    await i18next.changeLanguage('ar')
    const error = httpError(404, { code: 'UNKNOWN_THING', error: 'Not found: branch' })
    expect(getErrorMessage(error)).toBe('غير موجود.')
    expect(getErrorMessage(httpError(409, { error: 'الفرع مغلق' }))).toBe('الفرع مغلق')
    expect(getErrorMessage(httpError(422, { code: 'RANGE_TOO_WIDE', vars: { max_days: 31 } }))).toBe(
      'هذه أيام كثيرة دفعة واحدة: بحد أقصى 31 يوماً.',
    )
  })

  it('a request with no answer is a network error; a plain error shows its own message', () => {
    expect(getErrorMessage(new AxiosError('timeout of 20000ms exceeded', 'ECONNABORTED'))).toBe(
      'Network error — please check your connection.',
    )
    expect(getErrorMessage(new Error('core refused'))).toBe('core refused')
    expect(getErrorMessage(42)).toBe('An unexpected error occurred.')
  })

  it('registers the contact action of a provider-only refusal with its message', () => {
    const message = getErrorMessage(httpError(403, { code: 'ORG_CURRENCY_LOCKED' }))
    expect(message).toBe("Your shop's currency can't be changed once it has taken its first order. Contact Tavro if it must change.")
    expect(contactActionFor(message)).toBe("Hello Tavro, I would like to change my shop's currency.")
    expect(contactActionFor('Something else')).toBeUndefined()
  })
})

describe('refusal kinds', () => {
  it('tells rate limits and stale refusals', () => {
    expect(isRateLimited(httpError(429, {}))).toBe(true)
    expect(isRateLimited(httpError(409, {}))).toBe(false)
    expect(isStaleRefusal(httpError(409, { code: 'TRANSFER_CHANGED' }))).toBe(true)
    expect(isStaleRefusal(httpError(409, { code: 'PLAN_CHANGED' }))).toBe(false)
    expect(isStaleRefusal(new Error('x'))).toBe(false)
  })
})
