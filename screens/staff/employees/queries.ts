// The people, departments, linkable accounts and rules the Employees screen reads, and its writes. Every write
// can change anything under /staff (the team board, the pattern, set-up), so each refreshes all of it.
import {
  getGetAttendanceRulesQueryOptions,
  getListEmployeesQueryOptions,
  useCreateEmployee,
  useEndEmployment,
  useSignEmployeePhoneOut,
  useUpdateEmployee,
} from '@/app/api/generated/staff/staff'

export const employeesQueryOptions = () => getListEmployeesQueryOptions()
export const rulesQueryOptions = () => getGetAttendanceRulesQueryOptions()

const invalidates = ['/staff']

/** `createKey` goes with every attempt of one add, so a retry gets the person the first attempt made. */
export function useEmployeeMutations(createKey?: string) {
  return {
    create: useCreateEmployee({
      mutation: { meta: { invalidates } },
      request: createKey ? { headers: { 'Idempotency-Key': createKey } } : undefined,
    }),
    update: useUpdateEmployee({ mutation: { meta: { invalidates, successKey: 'employees.saved' } } }),
    end: useEndEmployment({ mutation: { meta: { invalidates, successKey: 'employees.ended' } } }),
    signOut: useSignEmployeePhoneOut({
      mutation: { meta: { invalidates, successKey: 'employees.signedOut' } },
    }),
  }
}
