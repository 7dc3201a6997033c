// The people, departments, linkable accounts and rules the Employees screen reads, and its writes. Every write
// can change anything under /staff (the team board, the pattern, set-up), so each refreshes all of it.
import {
  getGetAttendanceRulesQueryOptions,
  getListDepartmentsQueryOptions,
  getListEmployeesQueryOptions,
  useCreateDepartment,
  useCreateEmployee,
  useDeleteDepartment,
  useEndEmployment,
  useSignEmployeePhoneOut,
  useUpdateEmployee,
} from '@/app/api/generated/staff/staff'

export const employeesQueryOptions = () => getListEmployeesQueryOptions()
export const rulesQueryOptions = () => getGetAttendanceRulesQueryOptions()
export const departmentsQueryOptions = () => getListDepartmentsQueryOptions()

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

export function useDepartmentMutations() {
  return {
    create: useCreateDepartment({
      mutation: { meta: { invalidates, successKey: 'employees.departments.added' } },
    }),
    remove: useDeleteDepartment({
      mutation: { meta: { invalidates, successKey: 'employees.departments.deleted' } },
    }),
  }
}
