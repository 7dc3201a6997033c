import { isUnder } from '@/app/layout/nav-rules'
import { dayStartMinutes, dayStartOf, MIDNIGHT, type DayStart } from '@/app/time/business-day'

export type ScopeBranch = {
  id: string
  name: string
  name_translations?: Readonly<Record<string, string>> | null
  /** "warehouse" for stock-only places; anything else is a selling branch. */
  kind?: string | null
  is_active?: boolean | null
  timezone?: string | null
  day_starts_at?: string | null
  day_starts_from?: string | null
  previous_day_starts_at?: string | null
}

const active = (b: ScopeBranch) => b.is_active !== false
const isWarehouse = (b: ScopeBranch) => b.kind === 'warehouse'

/** What the branch picker lists: active branches, and active warehouses only on inventory pages. */
export function branchOptions(branches: readonly ScopeBranch[], pathname: string) {
  return {
    branches: branches.filter((b) => active(b) && !isWarehouse(b)),
    warehouses: isUnder(pathname, '/inventory') ? branches.filter((b) => active(b) && isWarehouse(b)) : [],
  }
}

/**
 * Keeps the selection consistent with what the picker lists. A warehouse selected on an inventory page
 * is remembered and cleared when the user leaves the inventory pages, and selected again on return.
 * `select` is undefined when the selection stays as it is.
 */
export function reconcileBranch(input: {
  selectedId: string | null
  rememberedWarehouseId: string | null
  branches: readonly ScopeBranch[]
  pathname: string
}): { select?: string | null; rememberedWarehouseId: string | null } {
  const { selectedId, branches, pathname } = input
  const { branches: listed, warehouses } = branchOptions(branches, pathname)
  const isListed = (id: string) => listed.some((b) => b.id === id) || warehouses.some((b) => b.id === id)
  const remembered = input.rememberedWarehouseId
  if (selectedId !== null && !isListed(selectedId)) {
    const branch = branches.find((b) => b.id === selectedId)
    if (branch && active(branch) && isWarehouse(branch))
      return { select: null, rememberedWarehouseId: selectedId }
    return { rememberedWarehouseId: remembered }
  }
  if (selectedId === null && remembered !== null && isUnder(pathname, '/inventory') && isListed(remembered))
    return { select: remembered, rememberedWarehouseId: null }
  return { rememberedWarehouseId: remembered }
}

export const DEFAULT_ZONE = 'Africa/Cairo'

/**
 * The business time zone: the selected branch's; else, with no branch selected, the organisation's for
 * users who may read its settings; else the first non-empty zone among the branches; else Cairo.
 */
export function resolveActiveTimezone(input: {
  selectedBranch: ScopeBranch | null | undefined
  canReadOrgSettings: boolean
  orgTimezone: string | null | undefined
  branches: readonly ScopeBranch[]
}): string {
  if (input.selectedBranch?.timezone) return input.selectedBranch.timezone
  if (!input.selectedBranch && input.canReadOrgSettings && input.orgTimezone) return input.orgTimezone
  if (!input.canReadOrgSettings) {
    const zone = input.branches.find((b) => b.timezone)?.timezone
    if (zone) return zone
  }
  return DEFAULT_ZONE
}

/**
 * When the business day starts in the scope, chosen as the zone is: the selected branch's; on all branches the
 * organisation's default for those who may read it; else that of the first branch that gives the zone.
 */
export function resolveActiveDayStart(input: {
  selectedBranch: ScopeBranch | null | undefined
  canReadOrgSettings: boolean
  orgDayStartsAt: string | null | undefined
  branches: readonly ScopeBranch[]
}): DayStart {
  if (input.selectedBranch) return dayStartOf(input.selectedBranch)
  if (input.canReadOrgSettings) {
    const cutover = dayStartMinutes(input.orgDayStartsAt) ?? 0
    return { cutover, from: null, previous: cutover }
  }
  const first = input.branches.find((b) => b.timezone)
  return first ? dayStartOf(first) : MIDNIGHT
}
