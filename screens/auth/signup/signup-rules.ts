import {
  startSignupBodyPasswordMax,
  startSignupBodyPasswordMin,
  verifySignupBodyCodeRegExp,
} from '@/app/api/generated/zod'

// The password rule as the person types: each part the service checks, so the form shows which are met.
export type PasswordCheck = { key: 'length' | 'letter' | 'digit'; met: boolean }

export function passwordChecks(password: string): PasswordCheck[] {
  const chars = [...password]
  return [
    {
      key: 'length',
      met: chars.length >= startSignupBodyPasswordMin && chars.length <= startSignupBodyPasswordMax,
    },
    // Any letter counts, Arabic ones too: a character that is neither a digit nor ASCII punctuation or a space.
    {
      key: 'letter',
      met: chars.some((c) => !/[0-9]/.test(c) && (/[A-Za-z]/.test(c) || c.charCodeAt(0) > 0x7f)),
    },
    { key: 'digit', met: chars.some((c) => /[0-9]/.test(c)) },
  ]
}

export function isCode(text: string): boolean {
  return verifySignupBodyCodeRegExp.test(text)
}
