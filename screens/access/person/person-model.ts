import type { Capability } from '@/app/access/catalogue'
import type { Limits } from '@/app/access/limits'
import type { PersonAssignment, PersonCapability } from '@/app/api/generated/model'

// The rules of the person screen that need no React: what each capability row offers, the places a role is held
// at, the bodies of the writes, and the lines of an explanation.

export type OverrideEffect = 'allow' | 'deny'
export type Choice = 'inherit' | OverrideEffect

export type PersonCapabilityRecord = PersonCapability

export type AssignmentRecord = PersonAssignment

export type PersonRow =
  | { kind: 'core' }
  | { kind: 'owner' }
  | {
      kind: 'choice'
      choice: Choice
      roleOn: boolean
      limitEditor: boolean
      limits: Limits | null
      editable: boolean
    }

/** The override that applies to the chosen place: one for that branch (or for all branches when none is chosen). */
export function overrideAt(record: PersonCapabilityRecord | undefined, branchId: string | null): Choice {
  return record?.overrides.find((o) => o.branch_id === branchId)?.effect ?? 'inherit'
}

export function personRow(
  capability: Capability,
  record: PersonCapabilityRecord | undefined,
  branchId: string | null,
): PersonRow {
  if (record?.source === 'core') return { kind: 'core' }
  if (record?.source === 'owner' || record?.source === 'platform') return { kind: 'owner' }
  return {
    kind: 'choice',
    choice: overrideAt(record, branchId),
    roleOn: (record?.from_roles.length ?? 0) > 0,
    limitEditor: capability.limits.length > 0 && record?.effective === true,
    limits: record?.limits ?? null,
    editable: record?.editable ?? true,
  }
}

/** Names joined the way each language lists them: "A, B" or "أ، ب". */
export function joinNames(names: readonly string[], language: string): string {
  return names.join(language.startsWith('ar') ? '، ' : ', ')
}

/** The branch names of an assignment, in the order the organisation lists its branches; unknown ids are skipped. */
export function assignmentBranchNames(
  assignment: Pick<AssignmentRecord, 'branch_ids'>,
  branches: readonly { id: string; name: string }[],
): string[] {
  return branches.filter((b) => assignment.branch_ids.includes(b.id)).map((b) => b.name)
}

export type RoleChoice = { all: boolean; branchIds: readonly string[] }
/** The roles checklist: role id → where it is held. Roles not in the map are not held. */
export type AssignmentDraft = Readonly<Record<string, RoleChoice>>

export function draftFromAssignments(
  assignments: readonly AssignmentRecord[],
  editableRoleIds: ReadonlySet<string>,
): AssignmentDraft {
  const draft: Record<string, RoleChoice> = {}
  for (const a of assignments) {
    if (!editableRoleIds.has(a.role_id)) continue
    draft[a.role_id] = { all: a.all_branches, branchIds: a.all_branches ? [] : [...a.branch_ids] }
  }
  return draft
}

/** A role held at chosen branches needs at least one of them. */
export function draftIsComplete(draft: AssignmentDraft): boolean {
  return Object.values(draft).every((c) => c.all || c.branchIds.length > 0)
}

export function assignmentsBody(draft: AssignmentDraft) {
  return {
    assignments: Object.entries(draft).map(([role_id, c]) => ({
      role_id,
      all_branches: c.all,
      branch_ids: c.all ? [] : [...c.branchIds],
    })),
  }
}

export const REASON_MAX = 200

export function overrideBody(
  capability: string,
  effect: Choice,
  branchId: string | null,
  reason: string,
  limits: Limits | null = null,
) {
  const trimmed = reason.trim()
  return { capability, effect, branch_id: branchId, reason: trimmed === '' ? null : trimmed, limits }
}

export type ExplanationStep = {
  kind: string
  role_name?: string
  role_name_ar?: string
  applies_here?: boolean
  grants?: boolean
}

export type ExplanationLine = { key: string; vars: { role?: string; step?: string } }

const STEP_KEYS: Record<string, string> = {
  owner: 'access.person.why.owner',
  inactive: 'access.person.why.inactive',
  core: 'access.person.why.core',
  override_allow: 'access.person.why.overrideAllow',
  override_deny: 'access.person.why.overrideDeny',
  protected: 'access.person.why.protected',
  limit: 'access.person.why.limit',
  ask_manager: 'access.person.why.askManager',
  not_held: 'access.person.why.notHeld',
}

/** One line per step, as translation keys with the role's name in the interface language. */
export function explanationLines(steps: readonly ExplanationStep[], language: string): ExplanationLine[] {
  return steps.map((step) => {
    const role = (language.startsWith('ar') ? step.role_name_ar || step.role_name : step.role_name) ?? ''
    if (step.kind === 'assignment') {
      const key =
        step.applies_here === false
          ? 'access.person.why.notHere'
          : step.grants
            ? 'access.person.why.allows'
            : 'access.person.why.doesNotAllow'
      return { key, vars: { role } }
    }
    const key = STEP_KEYS[step.kind]
    // A step this version does not know is shown by its name rather than dropped.
    return key ? { key, vars: { role } } : { key: 'access.person.why.other', vars: { step: step.kind } }
  })
}
