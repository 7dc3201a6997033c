import { useNavigate, useSearch } from '@tanstack/react-router'
import { useMemo } from 'react'
import { preferences, usePreferences, type ScopePreset } from '@/app/preferences/app-preferences'
import type { ScopeSearch } from '@/app/routes/scope-search'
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
  setBranch: (branchId: string | null) => void
  setPreset: (preset: Exclude<ScopePreset, 'custom'>) => void
  setCustomRange: (from: Date, to: Date) => void
}

/** Branch and period from the address, with the period computed in the business time zone. */
export function deriveScope(search: ScopeSearch, timeZone: string, now: Date = new Date()) {
  const branchId = search.branchId ?? null
  const custom = search.preset === 'custom' && search.from !== undefined && search.to !== undefined
  const preset: ScopePreset = custom
    ? 'custom'
    : search.preset && search.preset !== 'custom'
      ? search.preset
      : '30d'
  const range =
    preset === 'custom'
      ? { from: new Date(search.from!), to: new Date(search.to!) }
      : presetRange(preset, now, timeZone)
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
  const search = useSearch({ strict: false }) as ScopeSearch
  const timeZone = usePreferences((p) => p.activeTimezone)
  const navigate = useNavigate()
  const { branchId, preset, from, to } = search
  const derived = useMemo(
    () => deriveScope({ branchId, preset, from, to }, timeZone),
    [branchId, preset, from, to, timeZone],
  )
  return {
    ...derived,
    timeZone,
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
          preset: next,
          from: undefined,
          to: undefined,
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
          preset: 'custom',
          from: rangeFrom.toISOString(),
          to: rangeTo.toISOString(),
        }),
        replace: true,
      })
    },
  }
}
