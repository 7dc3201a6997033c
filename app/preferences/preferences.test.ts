import { QueryClient } from '@tanstack/react-query'
import { afterEach, describe, expect, it } from 'vitest'
import { localStore } from '@/app/storage/guarded-storage'
import { onOrganisationSwitch, preferences, preferencesStore, sanitizePreferences } from './app-preferences'
import { readThemePreference, setThemePreference, startTheme, THEME_KEY } from './theme'

afterEach(() => preferencesStore.reset())

describe('application preferences', () => {
  it('are stored under tavro.app as state and version', () => {
    preferences.setScopePreset('7d')
    const stored = JSON.parse(localStore.getItem('tavro.app')!)
    expect(stored.version).toBe(1)
    expect(stored.state.scopePreset).toBe('7d')
  })

  it('changing the organisation clears the branch; switching between two discards cached answers', () => {
    const cache = new QueryClient()
    const stop = onOrganisationSwitch(() => cache.clear())
    cache.setQueryData(['/branches'], [1])
    preferences.setSelectedOrg('org-a', 'a.png')
    preferences.setSelectedBranch('b1')
    expect(cache.getQueryData(['/branches'])).toEqual([1]) // from none to a first organisation: kept
    preferences.setSelectedOrg('org-b')
    expect(preferencesStore.get()).toMatchObject({ selectedOrgId: 'org-b', selectedBranchId: null })
    expect(cache.getQueryData(['/branches'])).toBeUndefined()
    stop()
  })

  it('a stored record with bad fields keeps only the good ones', () => {
    expect(
      sanitizePreferences({
        scopePreset: 'week' as never,
        language: 'fr' as never,
        sidebarCollapsed: 'yes' as never,
        selectedBranchId: 'b2',
      }),
    ).toEqual({ selectedBranchId: 'b2' })
  })
})

describe('theme', () => {
  it('any stored value other than light, dark or system reads as system', () => {
    localStore.setItem(THEME_KEY, 'sepia')
    expect(readThemePreference()).toBe('system')
  })

  it('applies the dark class and colour scheme to the document root', () => {
    setThemePreference('dark')
    expect(document.documentElement.classList.contains('dark')).toBe(true)
    expect(document.documentElement.style.colorScheme).toBe('dark')
    setThemePreference('light')
    expect(document.documentElement.classList.contains('dark')).toBe(false)
    startTheme()
    expect(localStore.getItem(THEME_KEY)).toBe('light')
  })
})
