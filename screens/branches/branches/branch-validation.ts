// The dialog's checks, before anything is sent. Each failure names its field and a translation key.
import { z } from 'zod'
import { createBranchBodyOneNameMax } from '@/app/api/generated/zod'
import { dayStartMinutes } from '@/app/time/business-day'
import type { BranchFormValues } from './branch-form'

export type BranchErrors = Partial<Record<keyof BranchFormValues, string>>

const numeric = (text: string) => text.trim() !== '' && Number.isFinite(Number(text))
const optionalNumber = z.string().refine((s) => s.trim() === '' || numeric(s), 'branches.validation.number')
const percent = z
  .string()
  .refine(
    (s) => s.trim() === '' || (numeric(s) && Number(s) >= 0 && Number(s) <= 100),
    'branches.validation.percent',
  )

/** The dialog's checks, on the values as typed; the name's limit is the contract's. */
export const branchFormSchema = z
  .object({
    kind: z.enum(['branch', 'warehouse']),
    name: z
      .string()
      .max(createBranchBodyOneNameMax)
      .refine((s) => s.trim() !== '', 'branches.validation.required'),
    timezone: z.string().refine((s) => s.trim() !== '', 'branches.validation.required'),
    latitude: optionalNumber,
    longitude: optionalNumber,
    geo_radius_meters: optionalNumber,
    tax_override: z.boolean(),
    tax_rate: percent,
    service_charge_rate: percent,
    old_bill_hours: z.string(),
    day_starts_at: z.string(),
    standard_float: z
      .string()
      .refine((s) => s.trim() === '' || (numeric(s) && Number(s) >= 0), 'branches.validation.float'),
  })
  .superRefine((v, ctx) => {
    // Old-bill hours are a branch setting; a warehouse keeps whatever it had.
    if (v.kind !== 'branch') return
    const hours = Number(v.old_bill_hours)
    if (!numeric(v.old_bill_hours) || !Number.isInteger(hours) || hours < 1 || hours > 168)
      ctx.addIssue({ code: 'custom', path: ['old_bill_hours'], message: 'branches.validation.hours' })
    if (dayStartMinutes(v.day_starts_at) === null)
      ctx.addIssue({ code: 'custom', path: ['day_starts_at'], message: 'branches.validation.dayStart' })
  })

/** The first problem of each field, as translation keys; empty when the values can be saved. */
export function validateBranch(values: BranchFormValues): BranchErrors {
  const result = branchFormSchema.safeParse(values)
  if (result.success) return {}
  const errors: BranchErrors = {}
  for (const issue of result.error.issues) {
    const field = issue.path[0] as keyof BranchFormValues
    errors[field] ??= issue.message
  }
  return errors
}
