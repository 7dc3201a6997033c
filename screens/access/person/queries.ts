// One person's access and its writes, over the generated client. A write changes the person's access and its
// explanations, the holder counts of roles (assignments) and, when it is the signed-in person, their own view.
import {
  useExplainAccess,
  useGetPersonAccess,
  useSetPersonAssignments,
  useSetPersonOverride,
} from '@/app/api/generated/authz/authz'
import type { AssignmentRecord, PersonCapabilityRecord } from './person-model'

export const PERSON_WRITE_PREFIXES = ['/authz/users', '/authz/explain', '/authz/roles', '/authz/me'] as const

export type PersonAccessRecord = {
  user_id: string
  can_edit: boolean
  locked_reason: string | null
  assignments: AssignmentRecord[]
  capabilities: PersonCapabilityRecord[]
}

export function usePersonAccess(userId: string, branchId: string | null) {
  const query = useGetPersonAccess(userId, branchId ? { branch_id: branchId } : undefined, {
    query: { placeholderData: (previous) => previous },
  })
  return { ...query, person: query.data as PersonAccessRecord | undefined }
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
