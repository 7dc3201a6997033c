import type { Capability, LimitName } from '../catalogue'
import { hasLimits, limitFromWire, limitToWire, type Limits } from '../limits'

// The limit editor's state: one text per numeric limit (as typed, in pounds, per cent, a number or minutes) and
// the `own` switch; converted to wire integers only when saved.

export type NumericLimit = Exclude<LimitName, 'own'>
export type LimitDraft = { texts: Partial<Record<NumericLimit, string>>; own: boolean }

export const LIMIT_ORDER: readonly LimitName[] = [
  'own',
  'max_amount',
  'max_percent',
  'max_value',
  'max_age_minutes',
]

export function draftFromLimits(names: readonly LimitName[], limits: Limits | null | undefined): LimitDraft {
  const texts: LimitDraft['texts'] = {}
  for (const name of names) if (name !== 'own') texts[name] = limitFromWire(name, limits?.[name])
  return { texts, own: limits?.own === true }
}

/**
 * What is sent for a draft: the limits that were set (an empty or non-numeric input sets none), `own` only when
 * on. Nothing set sends null: the grant carries no limit.
 */
export function limitsFromDraft(names: readonly LimitName[], draft: LimitDraft): Limits | null {
  const out: Limits = {}
  for (const name of names) {
    if (name === 'own') {
      if (draft.own) out.own = true
      continue
    }
    const value = limitToWire(name, draft.texts[name] ?? '')
    if (value !== null) out[name] = value
  }
  return hasLimits(out) ? out : null
}

/** The line under the inputs: what happens to an act over the limit. */
export function overLimitKey(capability: Pick<Capability, 'pos' | 'approval'>): string {
  if (capability.pos) return 'access.limits.overTill'
  if (capability.approval) return 'access.limits.overApproval'
  return 'access.limits.overRefused'
}

export function orderedLimits(names: readonly LimitName[]): LimitName[] {
  return LIMIT_ORDER.filter((n) => names.includes(n))
}
