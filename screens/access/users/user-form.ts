import { z } from 'zod'
// The user dialog's values, its rules and the bodies it sends. Pure functions, so who may be offered which role,
// which fields a PIN role needs and what an empty field sends are tested without rendering anything.
import type { UserAccount, UserCreate } from '@/app/api/generated/model'
import type { UserRole } from '@/app/session/current-user'
import { USER_ROLES } from '@/app/session/session'

export type { UserRole }

/** A staff account as the service answers it (never the PIN or any hash). */
export type UserRecord = UserAccount

/** Roles that sign in at the till with a PIN; for them e-mail and password are optional. */
export const PIN_ROLES: readonly UserRole[] = ['teller', 'waiter', 'kitchen']

/** Roles bound to branches, whose branch access can be assigned. */
export const BRANCH_ROLES: readonly UserRole[] = ['branch_manager', 'teller', 'waiter', 'kitchen']

export const PIN_LENGTH = 6

export const isPinRole = (role: UserRole) => PIN_ROLES.includes(role)

/**
 * The roles the caller may pick. A platform administrator may make anyone, a branch manager only till staff,
 * everyone else anything but a platform administrator. Kitchen accounts are no longer made; one that exists
 * keeps its role on the list so saving it does not change it.
 */
export function rolesOffered(caller: UserRole, edited?: UserRole): UserRole[] {
  let roles: readonly UserRole[]
  if (caller === 'super_admin') roles = USER_ROLES
  else if (caller === 'branch_manager') roles = ['teller', 'waiter', 'kitchen']
  else roles = USER_ROLES.filter((r) => r !== 'super_admin')
  return roles.filter((r) => r !== 'kitchen' || edited === 'kitchen')
}

export type UserFormValues = {
  name: string
  role: UserRole
  org_id: string
  phone: string
  pin: string
  email: string
  password: string
  is_active: boolean
}

/** A new account starts as a teller when the caller may make one. */
export function defaultUserValues(caller: UserRole, orgId: string): UserFormValues {
  const offered = rolesOffered(caller)
  return {
    name: '',
    role: offered.includes('teller') ? 'teller' : (offered[0] ?? 'teller'),
    org_id: orgId,
    phone: '',
    pin: '',
    email: '',
    password: '',
    is_active: true,
  }
}

export function valuesFromUser(user: UserRecord): UserFormValues {
  return {
    name: user.name,
    role: user.role,
    org_id: user.org_id ?? '',
    phone: user.phone ?? '',
    pin: '',
    email: user.email ?? '',
    password: '',
    is_active: user.is_active,
  }
}

/**
 * What the PIN input keeps of what was typed or pasted: digits only, at most six. Digits typed on an Arabic
 * keyboard count as the same digits, since the till's keypad knows only 0-9.
 */
export function pinInput(typed: string): string {
  return typed
    .replace(/[\u0660-\u0669\u06f0-\u06f9]/g, (d) => String(d.charCodeAt(0) & 0xf))
    .replace(/\D/g, '')
    .slice(0, PIN_LENGTH)
}

export type UserField = 'name' | 'email' | 'pin' | 'password' | 'org_id'
export type UserErrors = Partial<Record<UserField, string>>

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/

/** The first problem of each field, as translation keys; empty when the values can be saved. */
export function validateUser(values: UserFormValues, creating: boolean): UserErrors {
  const errors: UserErrors = {}
  const email = values.email.trim()
  if (!values.name.trim()) errors.name = 'access.users.errors.nameRequired'
  if (email && !EMAIL.test(email)) errors.email = 'access.users.errors.emailInvalid'
  if (values.pin && !new RegExp(`^\\d{${PIN_LENGTH}}$`).test(values.pin))
    errors.pin = 'access.users.errors.pinLength'
  if (isPinRole(values.role)) {
    if (creating && !values.pin) errors.pin ??= 'access.users.errors.pinRequired'
    if (values.password && !email) errors.email ??= 'access.users.errors.emailRequired'
  } else {
    if (!email) errors.email ??= 'access.users.errors.emailRequired'
    if (creating && !values.password) errors.password = 'access.users.errors.passwordRequired'
  }
  if (creating && !values.org_id && values.role !== 'super_admin')
    errors.org_id = 'access.users.errors.orgRequired'
  return errors
}

/** The same checks as the form's schema: each problem on its field. */
export function userFormSchema(creating: boolean) {
  return z.custom<UserFormValues>().superRefine((values, ctx) => {
    for (const [field, message] of Object.entries(validateUser(values, creating)))
      ctx.addIssue({ code: 'custom', path: [field], message })
  })
}

const orNull = (text: string) => (text.trim() === '' ? null : text.trim())

/** The secrets go only when typed: an empty PIN or password keeps the stored one. */
function secrets(values: UserFormValues) {
  return {
    ...(values.pin ? { pin: values.pin } : {}),
    ...(values.password ? { password: values.password } : {}),
  }
}

export function updateBody(values: UserFormValues) {
  return {
    name: values.name.trim(),
    email: orNull(values.email),
    phone: orNull(values.phone),
    role: values.role,
    is_active: values.is_active,
    ...secrets(values),
  }
}

/**
 * `orgId` is the organisation in scope; a platform administrator's choice in the dialog wins. A platform
 * administrator's account belongs to no organisation, so none is sent for one.
 */
export function createBody(values: UserFormValues, orgId: string, platform: boolean): UserCreate {
  return {
    name: values.name.trim(),
    role: values.role,
    ...(values.role === 'super_admin' ? {} : { org_id: platform ? values.org_id || orgId : orgId }),
    email: orNull(values.email),
    phone: orNull(values.phone),
    is_active: values.is_active,
    ...secrets(values),
  }
}

export type UserFigures = { total: number; org_admin: number; branch_manager: number; teller: number }

/** The four figures from the service's count of the organisation's accounts by role (whatever the search). */
export function userFigures(counts: Readonly<Record<string, number>>): UserFigures {
  const count = (role: UserRole) => counts[role] ?? 0
  return {
    total: Object.values(counts).reduce((sum, n) => sum + n, 0),
    org_admin: count('org_admin'),
    branch_manager: count('branch_manager'),
    teller: count('teller'),
  }
}

/** A person's name inside a sentence: isolated, so a Latin name in Arabic text (or the reverse) keeps its order. */
export function nameIn(name: string): string {
  return `\u2068${name}\u2069`
}
