// The staff set-up checklist: which of the four steps are done. The set-up page walks them; the navigation
// offers the page while any is left; the rules banner sends people to it while fewer than three are done.
import { useQuery } from '@tanstack/react-query'
import { useEffect } from 'react'
import type { AttendanceRules, Branch, Employee, WorkShift } from '@/app/api/generated/model'
import {
  getGetAttendanceRulesQueryOptions,
  getListEmployeesQueryOptions,
  getListWorkShiftsQueryOptions,
} from '@/app/api/generated/staff/staff'
import { can, publishStaffSetupIncomplete, usePermissions } from '@/app/access/use-permissions'
import { useActiveOrgId, usePlaces } from '@/app/scope/scope-data'

export const STEPS = ['branches', 'employees', 'shifts', 'rules'] as const
export type Step = (typeof STEPS)[number]

export type Lists = {
  branches: readonly Pick<Branch, 'latitude' | 'longitude' | 'geo_radius_meters' | 'kind'>[]
  people: readonly Pick<Employee, 'employment_status'>[]
  shifts: readonly Pick<WorkShift, 'is_active'>[]
  rules: Pick<AttendanceRules, 'rules_saved_at'>
}

export function isPinned(b: Pick<Branch, 'latitude' | 'longitude' | 'geo_radius_meters'>): boolean {
  return b.latitude !== null && b.longitude !== null && (b.geo_radius_meters ?? 0) > 0
}

export function stepsDone(l: Lists): Record<Step, boolean> {
  const branches = l.branches.filter((b) => b.kind === 'branch')
  return {
    branches: branches.length > 0 && branches.every(isPinned),
    employees: l.people.some((p) => p.employment_status === 'active'),
    shifts: l.shifts.some((s) => s.is_active),
    rules: !!l.rules.rules_saved_at,
  }
}

/** The step that opens first: the first not done, else the rules. */
export function firstOpen(done: Record<Step, boolean>): Step {
  return STEPS.find((s) => !done[s]) ?? 'rules'
}

/** The four lists and the steps done (null until all four are loaded). */
export function useSetupChecklist(enabled = true) {
  const branches = usePlaces(useActiveOrgId())
  const people = useQuery({ ...getListEmployeesQueryOptions(), enabled })
  const shifts = useQuery({ ...getListWorkShiftsQueryOptions(), enabled })
  const rules = useQuery({ ...getGetAttendanceRulesQueryOptions(), enabled })
  const reads = [branches, people, shifts, rules]
  const ready = enabled && branches.data && people.data && shifts.data && rules.data
  return {
    branches: (branches.data ?? []).filter((b) => b.kind === 'branch'),
    people: people.data ?? [],
    shifts: shifts.data ?? [],
    rules: rules.data,
    done: ready
      ? stepsDone({
          branches: branches.data!,
          people: people.data!,
          shifts: shifts.data!,
          rules: rules.data!,
        })
      : null,
    failed: reads.some((r) => r.error),
    retry: () => void Promise.all(reads.filter((r) => r.error).map((r) => r.refetch())),
  }
}

/** Keeps the navigation's "set-up left" flag current for whoever sets the rules. */
export function useStaffSetupWatch() {
  const mayRunSetup = can(usePermissions(), 'hr.rules.edit')
  const { done } = useSetupChecklist(mayRunSetup)
  const incomplete = done !== null && STEPS.some((s) => !done[s])
  useEffect(() => publishStaffSetupIncomplete(incomplete), [incomplete])
}
