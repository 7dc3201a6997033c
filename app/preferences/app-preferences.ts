import { localStore } from '@/app/storage/guarded-storage'
import { MIDNIGHT, type DayStart } from '@/app/time/business-day'
import { createPersistedStore, useStore } from '@/app/storage/persisted-store'

export const SCOPE_PRESETS = ['today', 'yesterday', '7d', '30d', 'mtd', 'custom'] as const
export type ScopePreset = (typeof SCOPE_PRESETS)[number]
export type Language = 'en' | 'ar'

export type AppPreferences = {
  selectedOrgId: string | null
  selectedOrgLogo: string | null
  selectedBranchId: string | null
  scopePreset: ScopePreset
  language: Language
  sidebarCollapsed: boolean
  activeTimezone: string
  /** When the business day starts in the scope (the branch's, or the organisation's default on all branches). */
  activeDayStart: DayStart
}

export const DEFAULT_TIMEZONE = 'Africa/Cairo'

/** Any language tag beginning "ar" is Arabic; everything else is English. */
export function languageOfTag(tag: string | null | undefined): Language {
  return typeof tag === 'string' && tag.toLowerCase().startsWith('ar') ? 'ar' : 'en'
}

function browserLanguage(): Language {
  return languageOfTag(globalThis.navigator?.language)
}

export function defaultPreferences(): AppPreferences {
  return {
    selectedOrgId: null,
    selectedOrgLogo: null,
    selectedBranchId: null,
    scopePreset: '30d',
    language: browserLanguage(),
    sidebarCollapsed: false,
    activeTimezone: DEFAULT_TIMEZONE,
    activeDayStart: MIDNIGHT,
  }
}

const text = (v: unknown) => (typeof v === 'string' && v !== '' ? v : null)

/** Keeps only well-formed fields of a stored record; the rest fall back to their defaults. */
export function sanitizePreferences(stored: Partial<AppPreferences>): Partial<AppPreferences> {
  const out: Partial<AppPreferences> = {}
  if ('selectedOrgId' in stored) out.selectedOrgId = text(stored.selectedOrgId)
  if ('selectedOrgLogo' in stored) out.selectedOrgLogo = text(stored.selectedOrgLogo)
  if ('selectedBranchId' in stored) out.selectedBranchId = text(stored.selectedBranchId)
  if (SCOPE_PRESETS.includes(stored.scopePreset as ScopePreset)) out.scopePreset = stored.scopePreset
  if (stored.language === 'en' || stored.language === 'ar') out.language = stored.language
  if (typeof stored.sidebarCollapsed === 'boolean') out.sidebarCollapsed = stored.sidebarCollapsed
  if (typeof stored.activeTimezone === 'string' && stored.activeTimezone)
    out.activeTimezone = stored.activeTimezone
  if (isDayStart(stored.activeDayStart)) out.activeDayStart = stored.activeDayStart
  return out
}

const isMinutes = (v: unknown) => Number.isInteger(v) && (v as number) >= 0 && (v as number) <= 359

function isDayStart(v: unknown): v is DayStart {
  if (typeof v !== 'object' || v === null) return false
  const d = v as Record<string, unknown>
  return (
    isMinutes(d.cutover) &&
    isMinutes(d.previous) &&
    (d.from === null || (typeof d.from === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(d.from)))
  )
}

export const PREFERENCES_KEY = 'tavro.app'

export const preferencesStore = createPersistedStore<AppPreferences>({
  key: PREFERENCES_KEY,
  version: 1,
  storage: localStore,
  defaults: defaultPreferences,
  sanitize: sanitizePreferences,
})

// Listeners for an organisation switch: the query cache registers one that discards every cached
// answer, so no screen shows the previous organisation's data.
const orgSwitchListeners = new Set<() => void>()
export function onOrganisationSwitch(listener: () => void): () => void {
  orgSwitchListeners.add(listener)
  return () => orgSwitchListeners.delete(listener)
}

export const preferences = {
  setSelectedOrg(orgId: string | null, logo: string | null = null) {
    const previous = preferencesStore.get().selectedOrgId
    if (previous === orgId) {
      preferencesStore.set({ selectedOrgLogo: logo })
      return
    }
    preferencesStore.set({ selectedOrgId: orgId, selectedOrgLogo: logo, selectedBranchId: null })
    if (previous !== null) for (const listener of orgSwitchListeners) listener()
  },
  setSelectedBranch(branchId: string | null) {
    preferencesStore.set({ selectedBranchId: branchId })
  },
  setScopePreset(preset: ScopePreset) {
    preferencesStore.set({ scopePreset: preset })
  },
  setActiveTimezone(zone: string) {
    preferencesStore.set({ activeTimezone: zone || DEFAULT_TIMEZONE })
  },
  setActiveDayStart(dayStart: DayStart) {
    preferencesStore.set({ activeDayStart: dayStart })
  },
  setLanguage(language: Language) {
    preferencesStore.set({ language })
  },
  toggleSidebar() {
    preferencesStore.set((s) => ({ sidebarCollapsed: !s.sidebarCollapsed }))
  },
  setSidebarCollapsed(collapsed: boolean) {
    preferencesStore.set({ sidebarCollapsed: collapsed })
  },
}

export function usePreferences<T>(select: (prefs: AppPreferences) => T): T {
  return useStore(preferencesStore, select)
}
