// The employee dialog's values as typed, their checks, and the bodies sent. Phones are compared and sent in the
// core's canonical form; pounds become whole piastres; fields the viewer may not set are never sent.
import { z } from 'zod'
import type { Employee, EmployeeCreate, EmployeeUpdate } from '@/app/api/generated/model'
import { phone_canonical } from '@/app/core'
import { poundsToPiastres } from './salary'

export type EmployeeFormValues = {
  kind: 'app' | 'manual' | 'linked'
  user_id: string
  name: string
  phone: string
  app_access: boolean
  branch_ids: string[]
  job_title: string
  hire_date: string
  employment_status: 'active' | 'suspended' | 'terminated'
  termination_date: string
  salary: string
}

const canonical = (typed: string) => (typed.trim() ? phone_canonical(typed) : null)

export const employeeFormSchema = z
  .object({
    kind: z.enum(['app', 'manual', 'linked']),
    user_id: z.string(),
    name: z.string().max(120),
    phone: z.string().max(32),
    app_access: z.boolean(),
    branch_ids: z.array(z.string()),
    job_title: z.string().max(120),
    hire_date: z.string(),
    employment_status: z.enum(['active', 'suspended', 'terminated']),
    termination_date: z.string(),
    salary: z.string(),
  })
  .superRefine((v, ctx) => {
    const issue = (path: keyof EmployeeFormValues, message: string) =>
      ctx.addIssue({ code: 'custom', path: [path], message })
    if (v.kind === 'linked' && !v.user_id) issue('user_id', 'employees.errors.pickPerson')
    if (v.kind !== 'linked' && !v.name.trim()) issue('name', 'employees.errors.name')
    if (v.phone.trim() && canonical(v.phone) === null) issue('phone', 'employees.errors.phone')
    if (v.app_access && v.kind !== 'manual' && !v.phone.trim())
      issue('phone', 'employees.errors.appNeedsPhone')
    if (v.branch_ids.length === 0) issue('branch_ids', 'employees.errors.branches')
    if (v.salary.trim() && poundsToPiastres(v.salary) === null) issue('salary', 'employees.errors.amount')
    if (v.employment_status === 'terminated' && !v.termination_date)
      issue('termination_date', 'employees.errors.terminationDate')
  })

export function defaultEmployeeValues(branchIds: readonly string[], userId?: string): EmployeeFormValues {
  return {
    kind: userId ? 'linked' : 'app',
    user_id: userId ?? '',
    name: '',
    phone: '',
    app_access: !userId,
    // A business with one branch needs no choice.
    branch_ids: branchIds.length === 1 ? [...branchIds] : [],
    job_title: '',
    hire_date: '',
    employment_status: 'active',
    termination_date: '',
    salary: '',
  }
}

export function valuesFromEmployee(e: Employee): EmployeeFormValues {
  return {
    kind: e.kind,
    user_id: e.user_id ?? '',
    name: e.name,
    phone: e.phone ?? '',
    app_access: e.app_access,
    branch_ids: [...e.branch_ids],
    job_title: e.job_title ?? '',
    hire_date: e.hire_date ?? '',
    employment_status: e.employment_status,
    termination_date: e.termination_date ?? '',
    salary: e.base_salary_piastres === null ? '' : String(e.base_salary_piastres / 100),
  }
}

const orNull = (s: string) => (s.trim() ? s.trim() : null)

export function createBody(v: EmployeeFormValues, mayEditPay: boolean): EmployeeCreate {
  const body: EmployeeCreate = {
    kind: v.kind,
    phone: canonical(v.phone),
    app_access: v.kind === 'app' || (v.kind === 'linked' && v.app_access),
    branch_ids: v.branch_ids,
    job_title: orNull(v.job_title),
    hire_date: orNull(v.hire_date),
  }
  if (v.kind === 'linked') body.user_id = v.user_id
  else body.name = v.name.trim()
  const salary = poundsToPiastres(v.salary)
  if (mayEditPay && salary !== null) body.base_salary_piastres = salary
  return body
}

export function updateBody(v: EmployeeFormValues, original: Employee, mayEditPay: boolean): EmployeeUpdate {
  const body: EmployeeUpdate = {
    version: original.version,
    name: v.name.trim(),
    phone: canonical(v.phone),
    app_access: v.kind !== 'manual' && v.app_access,
    branch_ids: v.branch_ids,
    job_title: orNull(v.job_title),
    hire_date: orNull(v.hire_date),
    employment_status: v.employment_status,
    termination_date: v.employment_status === 'terminated' ? orNull(v.termination_date) : null,
  }
  // Only a visible, filled salary is sent; a hidden one is never overwritten or cleared.
  const salary = poundsToPiastres(v.salary)
  if (mayEditPay && original.base_salary_piastres !== null && salary !== null)
    body.base_salary_piastres = salary
  if (mayEditPay && !original.salary_set && salary !== null) body.base_salary_piastres = salary
  return body
}

/** Whether saving signs a phone out: one is signed in and the number (canonical) changes or app access goes. */
export function signsPhoneOut(v: EmployeeFormValues, original: Employee): boolean {
  if (!original.device_model) return false
  return canonical(v.phone) !== original.phone || !v.app_access
}
