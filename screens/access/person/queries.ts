// One person's access and its writes, over the generated client. A write changes the person's access and its
// explanations, the holder counts of roles (assignments) and, when it is the signed-in person, their own view.
import {
  useExplainAccess,
  useGetPersonAccess,
  useSetPersonAssignments,
  useSetPersonOverride,
} from '@/app/api/generated/authz/authz'
import type { PersonAccess } from '@/app/api/generated/model'

export const PERSON_WRITE_PREFIXES = ['/authz/users', '/authz/explain', '/authz/roles', '/authz/me'] as const

export type PersonAccessRecord = PersonAccess

/**
 * Why a person's access cannot be changed, in the reader's language: the translation of the service's
 * `locked_code` when the table has it, else the service's own sentence, else the general note.
 */
export function lockedNote(
  person: PersonAccess,
  t: (key: string) => string,
  exists: (key: string) => boolean,
): string {
  const code = person.locked_code
  if (code && exists(`errors.codes.${code}`)) return t(`errors.codes.${code}`)
  return person.locked_reason ?? t('access.person.locked')
}

export function usePersonAccess(userId: string, branchId: string | null) {
  const query = useGetPersonAccess(userId, branchId ? { branch_id: branchId } : undefined, {
    query: { placeholderData: (previous) => previous },
  })
  return { ...query, person: query.data }
}

export function useExplanation(
  userId: string,
  capability: string,
  branchId: string | null,
  enabled: boolean,
) {
  return useExplainAccess(
    { user_id: userId, capability, ...(branchId ? { branch_id: branchId } : {}) },
    { query: { enabled } },
  )
}

export function usePersonMutations() {
  const mutation = { meta: { invalidates: PERSON_WRITE_PREFIXES } }
  return {
    assignments: useSetPersonAssignments({ mutation }),
    override: useSetPersonOverride({ mutation }),
  }
}
