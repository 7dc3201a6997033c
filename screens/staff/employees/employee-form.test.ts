import { describe, expect, it } from 'vitest'
import type { Employee } from '@/app/api/generated/model'
import {
  createBody,
  defaultEmployeeValues,
  employeeFormSchema,
  signsPhoneOut,
  updateBody,
  valuesFromEmployee,
} from './employee-form'

const signedIn = {
  id: 'e1',
  org_id: 'o1',
  kind: 'app',
  user_id: null,
  role: null,
  name: 'Sara',
  phone: '201001234567',
  app_access: true,
  device_model: 'iPhone 13',
  device_since: '2026-11-01T10:00:00Z',
  branch_ids: ['b1'],
  department_id: null,
  department_name: null,
  employee_code: null,
  job_title: null,
  hire_date: null,
  employment_status: 'active',
  termination_date: null,
  base_salary_piastres: null,
  salary_set: true,
  national_id: null,
  emergency_contact_name: null,
  emergency_contact_phone: null,
  notes: null,
  gender: null,
  pay_method: 'cash',
  pay_account: null,
  on_payroll: true,
  version: 3,
} satisfies Employee

describe('the employee dialog', () => {
  it('asks before a save that signs a phone out, comparing numbers in canonical form', () => {
    const values = valuesFromEmployee(signedIn)
    expect(signsPhoneOut({ ...values, name: 'Sara M.' }, signedIn)).toBe(false)
    expect(signsPhoneOut({ ...values, phone: '010 0123 4567' }, signedIn)).toBe(false)
    expect(signsPhoneOut({ ...values, phone: '+20 100 123 4567' }, signedIn)).toBe(false)
    expect(signsPhoneOut({ ...values, phone: '01112345678' }, signedIn)).toBe(true)
    expect(signsPhoneOut({ ...values, app_access: false }, signedIn)).toBe(true)
  })

  it('never sends a hidden salary, and sends pay only with the right to set it', () => {
    const values = { ...valuesFromEmployee(signedIn), salary: '9000' }
    expect(updateBody(values, signedIn, true)).not.toHaveProperty('base_salary_piastres')
    const add = { ...defaultEmployeeValues(['b1']), name: 'New', phone: '01001112233', salary: '12,000' }
    expect(createBody(add, true)).toMatchObject({
      branch_ids: ['b1'],
      phone: '201001112233',
      base_salary_piastres: 1_200_000,
    })
    expect(createBody(add, false)).not.toHaveProperty('base_salary_piastres')
  })

  it.each([
    [{ kind: 'manual' as const, phone: '' }, []],
    [{ kind: 'linked' as const, user_id: 'u1', name: '', app_access: true, phone: '' }, ['phone']],
    [{ phone: '123' }, ['phone']],
    [{ branch_ids: [] }, ['branch_ids']],
    [{ salary: '0' }, ['salary']],
  ])('checks %o', (patch, fields) => {
    const values = { ...defaultEmployeeValues(['b1']), name: 'Someone', phone: '01001112233', ...patch }
    const result = employeeFormSchema.safeParse(values)
    const failed = result.success ? [] : result.error.issues.map((i) => i.path[0])
    expect(failed).toEqual(fields)
  })
})
