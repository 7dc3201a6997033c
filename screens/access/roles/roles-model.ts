import { CAPABILITIES, type Capability, type RoleKind } from '@/app/access/catalogue'
import type { Limits } from '@/app/access/limits'
import type { AccessRole, RoleGrant } from '@/app/api/generated/model'

// The rules of the roles screen that need no React: which role is shown, what each capability row offers for it,
// and the checks on role names.

export type RoleGrantRecord = RoleGrant

export type RoleRecord = AccessRole

/** The role in the address, else the first branch manager role, else the first role. */
export function selectedRole<R extends Pick<RoleRecord, 'id' | 'kind'>>(
  roles: readonly R[] | undefined,
  wanted: string | undefined,
): R | undefined {
  if (!roles || roles.length === 0) return undefined
  return (
    (wanted ? roles.find((r) => r.id === wanted) : undefined) ??
    roles.find((r) => r.kind === 'branch_manager') ??
    roles[0]
  )
}

export function roleName(role: { name_en: string; name_ar: string }, language: string): string {
  if (language.startsWith('ar')) return role.name_ar.trim() || role.name_en
  return role.name_en.trim() || role.name_ar
}

export type GrantRow =
  { kind: 'always_on' } | { kind: 'switch'; on: boolean; limits: Limits | null; hasLimits: boolean }

/** What one capability row shows for a role: locked on for its kind's core rights, else a switch. */
export function grantRow(role: Pick<RoleRecord, 'kind' | 'grants'>, capability: Capability): GrantRow {
  if (capability.core.includes(role.kind)) return { kind: 'always_on' }
  const grant = role.grants.find((g) => g.capability === capability.key)
  return {
    kind: 'switch',
    on: grant !== undefined,
    limits: grant?.limits ?? null,
    hasLimits: capability.limits.length > 0,
  }
}

/** The rights a person without them may ask a manager for: the policy section's rows. */
export function approvalCapabilities(capabilities: readonly Capability[] = CAPABILITIES): Capability[] {
  return capabilities.filter((c) => c.approval && c.tier !== 'legacy')
}

/** The policy answer as a lookup, falling back to the catalogue's own default for rights it does not list. */
export function askManagerOf(
  policy: readonly { capability: string; ask_manager: boolean }[] | undefined,
  capability: Capability,
): boolean {
  return policy?.find((p) => p.capability === capability.key)?.ask_manager ?? capability.approval
}

export const EDITABLE_KINDS = ['branch_manager', 'teller', 'waiter', 'kitchen'] as const
export type EditableKind = (typeof EDITABLE_KINDS)[number]

export type RoleNameErrors = { name_en?: string; name_ar?: string }
export const ROLE_NAME_MAX = 80

/** Both names are required and at most 80 characters once trimmed. Answers translation keys. */
export function roleNameErrors(names: { name_en: string; name_ar: string }): RoleNameErrors {
  const errors: RoleNameErrors = {}
  for (const field of ['name_en', 'name_ar'] as const) {
    const value = names[field].trim()
    if (value.length === 0) errors[field] = 'access.roles.dialog.required'
    else if ([...value].length > ROLE_NAME_MAX) errors[field] = 'access.roles.dialog.tooLong'
  }
  return errors
}

/** Roles a new role of the chosen kind can start from: those of the same kind. */
export function copySources<R extends Pick<RoleRecord, 'kind'>>(
  roles: readonly R[] | undefined,
  kind: RoleKind,
): R[] {
  return (roles ?? []).filter((r) => r.kind === kind)
}
