import { z } from 'zod'

// The sign-in form's rules; texts are translation keys, looked up where they are shown.
export const loginSchema = z.object({
  email: z.string().trim().min(1, 'auth.required').email('auth.invalidEmail'),
  password: z.string().min(1, 'auth.required'),
})

export type LoginValues = z.infer<typeof loginSchema>
export type LoginErrors = Partial<Record<keyof LoginValues, string>>

export function validateLogin(values: LoginValues): LoginErrors {
  const result = loginSchema.safeParse(values)
  if (result.success) return {}
  const errors: LoginErrors = {}
  for (const issue of result.error.issues) {
    const name = issue.path[0] as keyof LoginValues
    errors[name] ??= issue.message
  }
  return errors
}
