import i18next from 'i18next'
import { initReactI18next } from 'react-i18next'
import type { Language } from '@/app/preferences/app-preferences'

// Text tables: one JSON file per top-level section and language, app/i18n/locales/<lang>/<section>.json.
// A file's content sits under its section name, so locales/en/nav.json {"orders": "Orders"} is `nav.orders`.
type Table = Record<string, unknown>
const files = import.meta.glob<Table>('./locales/*/*.json', { eager: true, import: 'default' })

export function buildResources(modules: Record<string, Table>): Record<string, { translation: Table }> {
  const resources: Record<string, { translation: Table }> = {}
  for (const [file, table] of Object.entries(modules)) {
    const match = /\/locales\/([^/]+)\/([^/]+)\.json$/.exec(file)
    if (!match) continue
    const [, lang, section] = match as unknown as [string, string, string]
    resources[lang] ??= { translation: {} }
    resources[lang].translation[section] = table
  }
  return resources
}

export const resources = buildResources(files)

export const LANGUAGES: readonly Language[] = ['en', 'ar']

/** Sets up the text tables synchronously; safe to call more than once. */
export function initI18n(language: Language) {
  if (i18next.isInitialized) {
    if (i18next.language !== language) void i18next.changeLanguage(language)
    return i18next
  }
  void i18next.use(initReactI18next).init({
    resources,
    lng: language,
    fallbackLng: 'en',
    supportedLngs: LANGUAGES as Language[],
    interpolation: { escapeValue: false }, // React escapes; texts are never rendered as markup
    returnNull: false,
    initAsync: false,
  })
  return i18next
}

export { i18next }
