// The work shifts screen's reads and writes. A change to a shift or the pattern changes the roster, attendance
// and set-up, so each refreshes all of /staff.
import {
  getListEmployeesQueryOptions,
  getListStandingPatternQueryOptions,
  getListWorkShiftsQueryOptions,
  useClearStandingPatternCell,
  useCreateWorkShift,
  useDeleteWorkShift,
  useSetStandingPatternCell,
  useUpdateWorkShift,
} from '@/app/api/generated/staff/staff'

export const shiftsQueryOptions = () => getListWorkShiftsQueryOptions()
export const patternQueryOptions = () => getListStandingPatternQueryOptions()
export const peopleQueryOptions = () => getListEmployeesQueryOptions()

const invalidates = ['/staff']

export function useShiftMutations() {
  return {
    create: useCreateWorkShift({ mutation: { meta: { invalidates, successKey: 'staff.shifts.saved' } } }),
    update: useUpdateWorkShift({ mutation: { meta: { invalidates, successKey: 'staff.shifts.saved' } } }),
    remove: useDeleteWorkShift({ mutation: { meta: { invalidates, successKey: 'staff.shifts.deleted' } } }),
  }
}

export function usePatternMutations() {
  return {
    set: useSetStandingPatternCell({ mutation: { meta: { invalidates } } }),
    clear: useClearStandingPatternCell({ mutation: { meta: { invalidates } } }),
  }
}
