// What the ladder and an absence cost on an example salary, from the core's pay rules. A refusal of the core
// (a rung still being typed, a figure out of range) counts as no rung and a cost of 0.
import {
  absence_deduction_piastres,
  late_deduction_piastres,
  select_late_tier,
  type LateTier,
} from '@/app/core'

export type Example = { salary: number; workingDays: number; shiftMinutes: number }

export type LatePreview = { minutes: number; rung: number | null; piastres: number }

function cost(rung: LateTier, ex: Example): number {
  try {
    return late_deduction_piastres(rung, ex.salary, ex.workingDays, ex.shiftMinutes)
  } catch {
    return 0
  }
}

/** The rung (position from 0) covering `minutes` late and what it docks. */
export function previewLate(ladder: readonly LateTier[], minutes: number, ex: Example): LatePreview {
  if (minutes <= 0) return { minutes, rung: null, piastres: 0 }
  let rung: number | null
  try {
    rung = select_late_tier(ladder, minutes)
  } catch {
    rung = null
  }
  return { minutes, rung, piastres: rung === null ? 0 : cost(ladder[rung]!, ex) }
}

/** Each rung's cost for a lateness equal to its start (at least one minute). */
export function rungCosts(ladder: readonly LateTier[], ex: Example): number[] {
  return ladder.map((r) => previewLate(ladder, Math.max(1, Number(r.from_minutes)), ex).piastres)
}

export function previewAbsence(daysDocked: number, ex: Example): number {
  try {
    return absence_deduction_piastres(ex.salary, ex.workingDays, 1, daysDocked)
  } catch {
    return 0
  }
}
