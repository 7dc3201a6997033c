import { regexes } from 'zod/v4/core'

// The sign-in form's rules; texts are translation keys, looked up where they are shown. Two fields need no schema
// library on the first page anyone loads: the checks are written out, with zod's own e-mail rule so the sign-in form
// and every other form agree on what an address is.
export type LoginValues = { email: string; password: string }
export type LoginErrors = Partial<Record<keyof LoginValues, string>>

export function validateLogin(values: LoginValues): LoginErrors {
  const errors: LoginErrors = {}
  const email = values.email.trim()
  if (!email) errors.email = 'auth.required'
  else if (!regexes.email.test(email)) errors.email = 'auth.invalidEmail'
  if (!values.password) errors.password = 'auth.required'
  return errors
}
