import { readFileSync } from 'node:fs'
import path from 'node:path'
import { beforeAll, describe, expect, it } from 'vitest'

import { loadCore, phoneDisplay, phoneHint, phoneNational, phoneProblem, type TavroCore } from './index'

const wasm = path.join(__dirname, '../../build/wasm/core/tavro-core-web.wasm')

let core: TavroCore

beforeAll(async () => {
  core = await loadCore({ wasmBinary: readFileSync(wasm) })
})

describe('phone numbers and loyalty cards through the WebAssembly core', () => {
  it('canonicalises every way a mobile is typed', () => {
    for (const typed of ['01001234567', '+20 100 123 4567', '0020-100-123-4567', '1001234567', '٠١٠٠١٢٣٤٥٦٧']) {
      expect(core.phone_canonical(typed)).toBe('201001234567')
    }
    expect(core.phone_canonical('123456789')).toBeNull()
  })

  it('shows numbers in display and national form, and invalid text as typed', () => {
    expect(phoneDisplay('01001234567')).toBe('+20 100 123 4567')
    expect(phoneDisplay('02 2345 6789')).toBe('+20223456789')
    expect(phoneDisplay('0044 7911 123456')).toBe('+447911123456')
    expect(phoneDisplay('12-34')).toBe('12-34')
    expect(phoneDisplay('')).toBe('')
    expect(phoneNational('+20 100 123 4567')).toBe('01001234567')
    expect(phoneNational('0044 7911 123456')).toBe('+447911123456')
    expect(phoneNational('abc')).toBe('abc')
  })

  it('names what is wrong with a phone field', () => {
    expect(phoneProblem('', true)).toBe('required')
    expect(phoneProblem('  ', false)).toBeNull()
    expect(phoneProblem('0100', false)).toBe('invalid')
    expect(phoneProblem('010 0123 4567', true)).toBeNull()
    expect(phoneHint('010 1234 567')).toBe('tooShort')
    expect(phoneHint('+20 10 1234 56789')).toBe('tooLong')
    expect(phoneHint('٠١٣١٢٣٤')).toBe('badMobilePrefix')
    expect(phoneHint('hello')).toBe('notPhone')
    expect(phoneHint('01012345678')).toBeNull()
  })

  it('works out a member card and its stamps', () => {
    expect(core.loyalty_card(250, 100)).toEqual({
      rewards_ready: 2,
      progress_to_next: 50,
      points_to_next_reward: 50,
      can_redeem: true,
    })
    expect(core.loyalty_stamps(15, 10)).toBe(10)
    expect(core.loyalty_stamps(3, 13)).toBeNull()
    expect(() => core.loyalty_card(2 ** 31, 100)).toThrow(new Error('expected a whole number in range'))
  })
})
