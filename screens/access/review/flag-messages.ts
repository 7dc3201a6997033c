import { capabilityOf } from '@/app/access/catalogue'
import type { AccessFlag, AccessFlagBulkResult } from '@/app/api/generated/model'

// What the review list says about a flag, and what it says after a bulk review. Pure, so the rules are tested
// without the screen.

export type FlagTone = 'info' | 'warning' | 'danger' | 'neutral'

/** A text of the table (`key`), or the service's own words when it sent a reason this build does not know. */
export type FlagMessage = { key: string; raw?: undefined; tone: FlagTone } | { raw: string; tone: FlagTone }

const REASONS: Record<string, FlagTone> = {
  stale_snapshot: 'info',
  unauthorized_offline: 'danger',
  pin_wrong_branch: 'warning',
}

/** Detail codes the service adds after a capability (`key:code`), per capability. */
const DETAILS: Record<string, Record<string, FlagTone>> = {
  'orders.staff_drink.record': {
    comp_mismatch: 'warning',
    overspent: 'warning',
    device_overcounted: 'info',
    duplicate_id: 'warning',
    pool_off: 'danger',
    no_eligible_items: 'danger',
    item_not_eligible: 'danger',
    note_required: 'warning',
  },
}

const own = (record: Record<string, FlagTone>, key: string) => Object.hasOwn(record, key)

/** Splits "key:detail"; the detail is null when there is none. */
export function splitCapability(capability: string): { key: string; detail: string | null } {
  const at = capability.indexOf(':')
  return at < 0
    ? { key: capability, detail: null }
    : { key: capability.slice(0, at), detail: capability.slice(at + 1) || null }
}

/** "What happened": the detail's message when the capability carries a known one, else the reason's. */
export function whatHappened(flag: Pick<AccessFlag, 'reason' | 'capability'>): FlagMessage {
  const { key, detail } = splitCapability(flag.capability)
  const details = DETAILS[key]
  if (details && detail && own(details, detail)) {
    return { key: `access.review.details.${detail}`, tone: details[detail]! }
  }
  if (own(REASONS, flag.reason))
    return { key: `access.review.reasons.${flag.reason}`, tone: REASONS[flag.reason]! }
  return { raw: flag.reason, tone: 'neutral' }
}

/** "Permission": the capability's label in the language, or the key as sent when the catalogue lacks it. */
export function permissionLabel(capability: string, language: 'en' | 'ar'): string {
  const entry = capabilityOf(splitCapability(capability).key)
  return entry ? entry[language] : capability
}

export type BulkOutcome = {
  tone: 'success' | 'warning'
  ok: number
  failed: number
  /** The flags left pending, in the order the service gave them. */
  pending: { id: string; reason: string }[]
}

/** What the bulk answer tells the reviewer: all resolved, or how many could not be, and why. */
export function bulkOutcome(answer: AccessFlagBulkResult): BulkOutcome {
  const pending = answer.pending.map((p) => ({ id: String(p.id), reason: String(p.reason) }))
  return {
    tone: pending.length > 0 ? 'warning' : 'success',
    ok: answer.resolved.length,
    failed: pending.length,
    pending,
  }
}

/** Whether a row offers its selection box and "Mark reviewed": open flags, for people who review. */
export const canMark = (flag: Pick<AccessFlag, 'reviewed_at'>, reviewer: boolean) =>
  reviewer && (flag.reviewed_at === null || flag.reviewed_at === undefined)

/** "Select all shown": on when every selectable row shown is selected (and there is one). */
export function allShownSelected(shown: readonly string[], selected: ReadonlySet<string>): boolean {
  return shown.length > 0 && shown.every((id) => selected.has(id))
}

/** Ticking "Select all shown" adds the shown rows; unticking it removes them and keeps the rest. */
export function toggleAllShown(shown: readonly string[], selected: ReadonlySet<string>): Set<string> {
  const next = new Set(selected)
  if (allShownSelected(shown, selected)) for (const id of shown) next.delete(id)
  else for (const id of shown) next.add(id)
  return next
}
