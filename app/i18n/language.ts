import { i18next, initI18n, loadLanguage, loadTables } from '@/app/i18n'
import {
  languageOfTag,
  preferences,
  preferencesStore,
  type Language,
} from '@/app/preferences/app-preferences'
import { localStore } from '@/app/storage/guarded-storage'

export const LANGUAGE_KEY = 'tavro.lang'

function accepted(value: string | null | undefined): Language | null {
  return value === 'en' || value === 'ar' ? value : null
}

/**
 * The language at start, first match wins: the address's `lang` parameter, the stored `tavro.lang`,
 * the browser's preferred languages, English. A stored preferences record then has the last word.
 */
export function chooseStartLanguage(
  search: string = globalThis.location?.search ?? '',
  browserLanguages: readonly string[] = globalThis.navigator?.languages ?? [],
): Language {
  const fromAddress = accepted(new URLSearchParams(search).get('lang'))
  if (fromAddress) return fromAddress
  const stored = accepted(localStore.getItem(LANGUAGE_KEY))
  if (stored) return stored
  if (preferencesStore.hadStoredRecord) return preferencesStore.get().language
  for (const tag of browserLanguages) {
    const primary = tag.split('-')[0]?.toLowerCase()
    if (primary === 'ar' || primary === 'en') return languageOfTag(primary)
  }
  return 'en'
}

export function directionOf(language: Language): 'rtl' | 'ltr' {
  return language === 'ar' ? 'rtl' : 'ltr'
}

function applyToDocument(language: Language) {
  const root = document.documentElement
  root.lang = language
  root.dir = directionOf(language)
}

/**
 * Start: set the document's language and direction before anything renders, and fetch that language's tables
 * (the application mounts once they are in).
 */
export function startLanguage(): Promise<void> {
  const language = chooseStartLanguage()
  initI18n(language)
  applyToDocument(language)
  if (preferencesStore.get().language !== language) preferences.setLanguage(language)
  localStore.setItem(LANGUAGE_KEY, language)
  return loadTables(language, 'interface')
}

/** Switches the interface language, once its tables are in, and remembers the choice. */
export async function setLanguage(language: Language) {
  localStore.setItem(LANGUAGE_KEY, language)
  preferences.setLanguage(language)
  try {
    await loadLanguage(language)
  } catch {
    // Offline or an updated build: the texts fall back to English rather than leaving the choice undone.
  }
  applyToDocument(language)
  await i18next.changeLanguage(language)
}
