// Phone numbers: one canonical form for every way a number is typed (spaces, dashes, "+", Arabic-Indic digits,
// the national 0 or the 00 prefix), and the shapes the forms show it in.

import { phone_canonical } from './generated/operations'

/** 10 to 15 ASCII digits, country code first, no "+" (201001234567 for 010 0123 4567). */
export type CanonicalPhone = string

export function isValidPhone(typed: string): boolean {
  return phone_canonical(typed) !== null
}

const egyptianMobile = /^20(1\d{2})(\d{3})(\d{4})$/

/** "+20 100 123 4567" for an Egyptian mobile, "+" and the digits for other numbers, the text as typed otherwise. */
export function phoneDisplay(typed: string): string {
  if (typed === '') return ''
  const canonical = phone_canonical(typed)
  if (canonical === null) return typed
  const mobile = egyptianMobile.exec(canonical)
  return mobile ? `+20 ${mobile[1]} ${mobile[2]} ${mobile[3]}` : `+${canonical}`
}

/** "01001234567" for an Egyptian number, "+" and the digits for other numbers, the text as typed otherwise. */
export function phoneNational(typed: string): string {
  const canonical = phone_canonical(typed)
  if (canonical === null) return typed
  return canonical.startsWith('20') ? `0${canonical.slice(2)}` : `+${canonical}`
}

/** Why a phone field does not validate: empty but required, or filled but not a phone number. */
export type PhoneProblem = 'required' | 'invalid'

export function phoneProblem(typed: string, required: boolean): PhoneProblem | null {
  if (typed.trim() === '') return required ? 'required' : null
  return isValidPhone(typed) ? null : 'invalid'
}

/** The one hint an invalid entry shows once the field has been left. */
export type PhoneHint = 'tooShort' | 'tooLong' | 'badMobilePrefix' | 'notPhone'

const toAscii = (text: string) =>
  text.replace(/[\u0660-\u0669\u06f0-\u06f9]/g, (d) => String(d.charCodeAt(0) & 0xf))

/** The hint for an entry that is not valid (null while it is valid). */
export function phoneHint(typed: string): PhoneHint | null {
  if (isValidPhone(typed)) return null
  const digits = toAscii(typed)
    .replace(/[^0-9]/g, '')
    .replace(/^(0020|20)/, '0')
  if (/^01[0125]/.test(digits)) return digits.length < 11 ? 'tooShort' : 'tooLong'
  if (digits.startsWith('01')) return 'badMobilePrefix'
  return 'notPhone'
}

