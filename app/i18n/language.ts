import { i18next, initI18n } from '@/app/i18n'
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

/** Start: load the tables and set the document's language and direction before anything renders. */
export function startLanguage() {
  const language = chooseStartLanguage()
  initI18n(language)
  applyToDocument(language)
  if (preferencesStore.get().language !== language) preferences.setLanguage(language)
  localStore.setItem(LANGUAGE_KEY, language)
}

/** Switches the interface language at once and remembers the choice. */
export function setLanguage(language: Language) {
  localStore.setItem(LANGUAGE_KEY, language)
  preferences.setLanguage(language)
  applyToDocument(language)
  void i18next.changeLanguage(language)
}
