import { useCallback } from 'react'
import { useTranslation } from 'react-i18next'
import { languageOfTag, type Language } from '@/app/preferences/app-preferences'

// Records named in both languages as a main name with translations by language tag ({"ar": "الزمالك"}):
// the translation in the interface language when there is one, else the main name.

export type TranslatedName = {
  name: string
  name_translations?: Readonly<Record<string, string>> | null
}

export function localName(record: TranslatedName, language: Language): string {
  if (language === 'en') return record.name
  const translated = record.name_translations?.[language]?.trim()
  return translated ? translated : record.name
}

/** `localName` bound to the interface language. */
export function useLocalName(): (record: TranslatedName) => string {
  const { i18n } = useTranslation()
  const language = languageOfTag(i18n.language)
  return useCallback((record: TranslatedName) => localName(record, language), [language])
}
