// The rules screen's reads and writes. A save changes what every staff screen shows (the banner, the rates on
// Employees), so each refreshes all of /staff.
import {
  getGetAttendanceRulesQueryOptions,
  getListBranchAttendanceRulesQueryOptions,
  useDeleteBranchAttendanceRules,
  useSaveAttendanceRules,
} from '@/app/api/generated/staff/staff'

export const rulesForQueryOptions = (branchId: string) =>
  getGetAttendanceRulesQueryOptions(branchId ? { branch_id: branchId } : undefined)
export const branchRulesQueryOptions = () => getListBranchAttendanceRulesQueryOptions()

const invalidates = ['/staff']

export function useRulesMutations() {
  return {
    save: useSaveAttendanceRules({ mutation: { meta: { invalidates, successKey: 'staff.rules.saved' } } }),
    follow: useDeleteBranchAttendanceRules({
      mutation: { meta: { invalidates, successKey: 'staff.rules.saved' } },
    }),
  }
}
