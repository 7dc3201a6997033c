import { useNavigate, useSearch } from '@tanstack/react-router'
import { useMemo } from 'react'
import { preferences, usePreferences, type ScopePreset } from '@/app/preferences/app-preferences'
import { clearedLegacyRange, validateScopeSearch, type ScopeSearch } from '@/app/routes/scope-search'
import type { DayRule } from '@/app/time/business-day'
import { useDayRule } from '@/app/time/use-business-day'
import { presetRange } from './business-calendar'

export const ALL_BRANCHES_ID = '00000000-0000-0000-0000-000000000000'

export type Scope = {
  branchId: string | null
  /** The branch, or the nil identifier meaning all branches (for calls that need a value). */
  scopeBranchId: string
  isAllBranches: boolean
  preset: ScopePreset
  from: Date
  to: Date
  timeZone: string
  /** The zone and day start the period's days are cut by. */
  dayRule: DayRule
  setBranch: (branchId: string | null) => void
  setPreset: (preset: Exclude<ScopePreset, 'custom'>) => void
  setCustomRange: (from: Date, to: Date) => void
}

/** Branch and period from the address, with the period's days cut by the business day of the scope. */
export function deriveScope(search: ScopeSearch, dayRule: DayRule | string, now: Date = new Date()) {
  const branchId = search.branchId ?? null
  const custom = search.preset === 'custom' && search.scopeFrom !== undefined && search.scopeTo !== undefined
  const preset: ScopePreset = custom
    ? 'custom'
    : search.preset && search.preset !== 'custom'
      ? search.preset
      : '30d'
  const range =
    preset === 'custom'
      ? { from: new Date(search.scopeFrom!), to: new Date(search.scopeTo!) }
      : presetRange(preset, now, dayRule)
  return {
    branchId,
    scopeBranchId: branchId ?? ALL_BRANCHES_ID,
    isAllBranches: branchId === null,
    preset,
    ...range,
  }
}

/** The scope of the screen in view; changes replace the history entry. */
export function useScope(): Scope {
  const search = validateScopeSearch(useSearch({ strict: false }) as Record<string, unknown>)
  const timeZone = usePreferences((p) => p.activeTimezone)
  const dayRule = useDayRule()
  const navigate = useNavigate()
  const { branchId, preset, scopeFrom, scopeTo } = search
  const derived = useMemo(
    () => deriveScope({ branchId, preset, scopeFrom, scopeTo }, dayRule),
    [branchId, preset, scopeFrom, scopeTo, dayRule],
  )
  return {
    ...derived,
    timeZone,
    dayRule,
    setBranch(next) {
      preferences.setSelectedBranch(next)
      void navigate({
        to: '.',
        search: (prev: Record<string, unknown>) => ({ ...prev, branchId: next ?? undefined }),
        replace: true,
      })
    },
    setPreset(next) {
      preferences.setScopePreset(next)
      void navigate({
        to: '.',
        search: (prev: Record<string, unknown>) => ({
          ...prev,
          ...clearedLegacyRange(prev),
          preset: next,
          scopeFrom: undefined,
          scopeTo: undefined,
        }),
        replace: true,
      })
    },
    setCustomRange(rangeFrom, rangeTo) {
      preferences.setScopePreset('custom')
      void navigate({
        to: '.',
        search: (prev: Record<string, unknown>) => ({
          ...prev,
          ...clearedLegacyRange(prev),
          preset: 'custom',
          scopeFrom: rangeFrom.toISOString(),
          scopeTo: rangeTo.toISOString(),
        }),
        replace: true,
      })
    },
  }
}
