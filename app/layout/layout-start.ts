import { useNavigate, useRouterState, useSearch } from '@tanstack/react-router'
import { useEffect, useRef } from 'react'
import { hasAny, usePermissions } from '@/app/access/use-permissions'
import {
  preferences,
  preferencesStore,
  usePreferences,
  type ScopePreset,
} from '@/app/preferences/app-preferences'
import type { ScopeSearch } from '@/app/routes/scope-search'
import { reconcileBranch, resolveActiveDayStart, resolveActiveTimezone } from '@/app/scope/branch-rules'
import { useGetOrg } from '@/app/api/generated/orgs/orgs'
import { useActiveOrgId, useScopeBranches } from '@/app/scope/scope-data'

/** Rule 1: the scope the address should get when it carries neither branch nor preset. */
export function initialScopeSearch(stored: {
  selectedBranchId: string | null
  scopePreset: ScopePreset | undefined
}): ScopeSearch {
  const preset = stored.scopePreset && stored.scopePreset !== 'custom' ? stored.scopePreset : '30d'
  return { branchId: stored.selectedBranchId ?? undefined, preset }
}

/**
 * What the layout does once per mount: fill the scope from the preferences, keep the preferences in
 * step with the address, keep the branch selection consistent with the picker's list, and keep the
 * business time zone current.
 */
export function useLayoutStart() {
  const search = useSearch({ strict: false }) as ScopeSearch
  const pathname = useRouterState({ select: (s) => s.location.pathname })
  const navigate = useNavigate()
  const started = useRef(false)

  // 1. An address without branch and preset gets the stored ones.
  useEffect(() => {
    if (started.current) return
    started.current = true
    if (search.branchId === undefined && search.preset === undefined) {
      const stored = preferencesStore.get()
      const initial = initialScopeSearch(stored)
      void navigate({
        to: '.',
        search: (prev: Record<string, unknown>) => ({ ...prev, ...initial }),
        replace: true,
      })
    }
    // Runs once per mount by design.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [])

  // 2. From then on the address's branch and preset are remembered.
  const { branchId, preset } = search
  useEffect(() => {
    if (branchId === undefined && preset === undefined) return
    const stored = preferencesStore.get()
    if ((branchId ?? null) !== stored.selectedBranchId) preferences.setSelectedBranch(branchId ?? null)
    if (preset !== undefined && preset !== stored.scopePreset) preferences.setScopePreset(preset)
  }, [branchId, preset])

  // Warehouses are selectable only on inventory pages; leaving them clears the selection, returning restores it.
  const { data: branches } = useScopeBranches()
  const rememberedWarehouse = useRef<string | null>(null)
  useEffect(() => {
    if (!branches) return
    const result = reconcileBranch({
      selectedId: branchId ?? null,
      rememberedWarehouseId: rememberedWarehouse.current,
      branches,
      pathname,
    })
    rememberedWarehouse.current = result.rememberedWarehouseId
    if (result.select !== undefined) {
      const next = result.select
      preferences.setSelectedBranch(next)
      void navigate({
        to: '.',
        search: (prev: Record<string, unknown>) => ({ ...prev, branchId: next ?? undefined }),
        replace: true,
      })
    }
  }, [branches, branchId, pathname, navigate])

  // 3. The business time zone follows the branch in scope; on all branches, the organisation's for those who
  // may read its settings. Nothing is written until what decides it has arrived: the stored zone stays
  // meanwhile, so a business outside Cairo never sees Cairo times while the lists load.
  const view = usePermissions()
  const orgId = useActiveOrgId()
  const canReadOrgSettings = hasAny(view, ['org.settings.read'])
  const org = useGetOrg(orgId ?? '', { query: { enabled: orgId !== null && canReadOrgSettings } })
  const storedZone = usePreferences((p) => p.activeTimezone)
  const selectedBranch = branches?.find((b) => b.id === branchId) ?? null
  const waitingForOrg = !selectedBranch && canReadOrgSettings && orgId !== null && org.isPending
  const known = branches !== undefined && view.status === 'ready' && !waitingForOrg
  const orgTimezone = org.data?.timezone ?? null
  const orgDayStartsAt = org.data?.day_starts_at ?? null
  const storedDayStart = usePreferences((p) => p.activeDayStart)
  useEffect(() => {
    if (!known) return
    const input = { selectedBranch, canReadOrgSettings, branches: branches ?? [] }
    const zone = resolveActiveTimezone({ ...input, orgTimezone })
    if (zone !== storedZone) preferences.setActiveTimezone(zone)
    const dayStart = resolveActiveDayStart({ ...input, orgDayStartsAt })
    if (JSON.stringify(dayStart) !== JSON.stringify(storedDayStart)) preferences.setActiveDayStart(dayStart)
  }, [
    known,
    branches,
    selectedBranch,
    canReadOrgSettings,
    orgTimezone,
    orgDayStartsAt,
    storedZone,
    storedDayStart,
  ])
}
