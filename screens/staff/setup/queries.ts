// The set-up page's writes: pinning refreshes /branches, saving the rules all of /staff.
import { useUpdateBranch } from '@/app/api/generated/branches/branches'
import { useSaveAttendanceRules } from '@/app/api/generated/staff/staff'

export function useSetupMutations() {
  return {
    pin: useUpdateBranch({ mutation: { meta: { invalidates: ['/branches'] } } }),
    saveRules: useSaveAttendanceRules({
      mutation: { meta: { invalidates: ['/staff'], successKey: 'staff.setup.rulesSaved' } },
    }),
  }
}
