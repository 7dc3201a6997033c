import i18next from 'i18next'
import { initReactI18next } from 'react-i18next'
import type { Language } from '@/app/preferences/app-preferences'

// Text tables: one JSON file per top-level section and language, app/i18n/locales/<lang>/<section>.json.
// A file's content sits under its section name, so locales/en/nav.json {"orders": "Orders"} is `nav.orders`.
//
// The page loads only what it shows: at start the interface language's frame tables (one chunk per language, fetched
// beside the computation core); the screens' tables before the first signed-in screen; the error texts the first time
// a request fails; the other language when the user switches to it. Tests register every table up front (all-tables.ts).
export type Table = Record<string, unknown>
type Resources = Record<string, { translation: Table }>

export function buildResources(modules: Record<string, Table>): Resources {
  const resources: Resources = {}
  for (const [file, table] of Object.entries(modules)) {
    const match = /\/locales\/([^/]+)\/([^/]+)\.json$/.exec(file)
    if (!match) continue
    const [, lang, section] = match as unknown as [string, string, string]
    resources[lang] ??= { translation: {} }
    resources[lang].translation[section] = table
  }
  return resources
}

export const LANGUAGES: readonly Language[] = ['en', 'ar']

const registered: Resources = {}

/** Adds loaded tables; texts already shown re-render through react-i18next's store events. */
export function registerTables(resources: Resources) {
  for (const [lang, { translation }] of Object.entries(resources)) {
    registered[lang] ??= { translation: {} }
    Object.assign(registered[lang].translation, translation)
    if (i18next.isInitialized) i18next.addResourceBundle(lang, 'translation', translation, true, true)
  }
}

type Part = 'interface' | 'screens' | 'errors'
const loaders: Record<Language, Record<Part, () => Promise<{ default: Resources }>>> = {
  en: {
    interface: () => import('./tables/en'),
    screens: () => import('./tables/en-screens'),
    errors: () => import('./tables/en-errors'),
  },
  ar: {
    interface: () => import('./tables/ar'),
    screens: () => import('./tables/ar-screens'),
    errors: () => import('./tables/ar-errors'),
  },
}
const loading = new Map<string, Promise<void>>()

// A section each part holds, to tell whether that part is in.
const MARKER: Record<Part, string> = { interface: 'common', screens: 'branches', errors: 'errors' }

function hasSection(language: Language, section: string) {
  return registered[language]?.translation[section] !== undefined
}

/** Loads one part of a language's tables once (already registered tables count as loaded). */
export function loadTables(language: Language, part: Part): Promise<void> {
  if (hasSection(language, MARKER[part])) return Promise.resolve()
  const key = `${language}:${part}`
  let pending = loading.get(key)
  if (!pending) {
    pending = loaders[language][part]().then(
      (m) => registerTables(m.default),
      (error: unknown) => {
        loading.delete(key)
        throw error
      },
    )
    loading.set(key, pending)
  }
  return pending
}

/** A language's interface texts, and its screens' and error texts too once any have been needed. */
export async function loadLanguage(language: Language): Promise<void> {
  const needed = (part: Part) => LANGUAGES.some((l) => hasSection(l, MARKER[part]))
  await Promise.all([
    loadTables(language, 'interface'),
    needed('screens') ? loadTables(language, 'screens') : null,
    needed('errors') ? loadTables(language, 'errors') : null,
  ])
}

/** The signed-in screens' texts in the interface language; a failure to load leaves them to the English fallback. */
export async function loadScreenTexts(): Promise<void> {
  const language: Language = i18next.language === 'ar' ? 'ar' : 'en'
  try {
    await loadTables(language, 'screens')
  } catch {
    // Not fatal: see above.
  }
}

/** The error texts of the interface language (and English, the fallback); a failure to load leaves the texts by
 * status and the server's own words. */
export async function loadErrorTexts(): Promise<void> {
  const language: Language = i18next.language === 'ar' ? 'ar' : 'en'
  try {
    await Promise.all([loadTables(language, 'errors'), language === 'en' ? null : loadTables('en', 'errors')])
  } catch {
    // Not fatal: messages fall back as described.
  }
}

/** Sets up the text tables synchronously with what is registered; safe to call more than once. */
export function initI18n(language: Language) {
  if (i18next.isInitialized) {
    if (i18next.language !== language) void i18next.changeLanguage(language)
    return i18next
  }
  void i18next.use(initReactI18next).init({
    resources: registered,
    lng: language,
    fallbackLng: 'en',
    supportedLngs: LANGUAGES as Language[],
    interpolation: { escapeValue: false }, // React escapes; texts are never rendered as markup
    returnNull: false,
    initAsync: false,
    partialBundledLanguages: true,
  })
  return i18next
}

export { i18next }
