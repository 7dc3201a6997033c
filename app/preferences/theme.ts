import { useSyncExternalStore } from 'react'
import { localStore } from '@/app/storage/guarded-storage'

export type ThemePreference = 'light' | 'dark' | 'system'
export type ResolvedTheme = 'light' | 'dark'

export const THEME_KEY = 'tavro.theme'

/** Any stored value other than the three known ones reads as "system". */
export function readThemePreference(): ThemePreference {
  const stored = localStore.getItem(THEME_KEY)
  return stored === 'light' || stored === 'dark' ? stored : 'system'
}

const darkQuery = () => globalThis.matchMedia?.('(prefers-color-scheme: dark)')

export function resolveTheme(preference: ThemePreference): ResolvedTheme {
  if (preference !== 'system') return preference
  return darkQuery()?.matches ? 'dark' : 'light'
}

function applyResolved(theme: ResolvedTheme) {
  const root = document.documentElement
  root.classList.toggle('dark', theme === 'dark')
  root.style.colorScheme = theme
}

let current: ThemePreference = 'system'
const listeners = new Set<() => void>()
let stopFollowing: (() => void) | null = null

function followSystem() {
  stopFollowing?.()
  stopFollowing = null
  if (current !== 'system') return
  const query = darkQuery()
  if (!query) return
  const onChange = () => applyResolved(query.matches ? 'dark' : 'light')
  query.addEventListener('change', onChange)
  stopFollowing = () => query.removeEventListener('change', onChange)
}

/** Start-up step 1: read the stored theme, apply it, and follow the system live under "system". */
export function startTheme() {
  current = readThemePreference()
  applyResolved(resolveTheme(current))
  followSystem()
}

export function setThemePreference(preference: ThemePreference) {
  current = preference
  localStore.setItem(THEME_KEY, preference)
  applyResolved(resolveTheme(preference))
  followSystem()
  for (const listener of listeners) listener()
}

export function useThemePreference(): ThemePreference {
  return useSyncExternalStore(
    (onChange) => {
      listeners.add(onChange)
      return () => listeners.delete(onChange)
    },
    () => current,
    () => current,
  )
}
