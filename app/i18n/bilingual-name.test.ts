import { describe, expect, it } from 'vitest'
import { localName } from './bilingual-name'

describe('names kept in both languages', () => {
  const zamalek = { name: 'Zamalek', name_translations: { ar: 'الزمالك' } }
  it.each([
    ['Arabic shows the translation', zamalek, 'ar', 'الزمالك'],
    ['English shows the main name', zamalek, 'en', 'Zamalek'],
    ['no translations falls back', { name: 'Maadi', name_translations: null }, 'ar', 'Maadi'],
    ['a blank translation falls back', { name: 'Maadi', name_translations: { ar: '  ' } }, 'ar', 'Maadi'],
    ['absent field falls back', { name: 'Dokki' }, 'ar', 'Dokki'],
  ] as const)('%s', (_, record, language, expected) => {
    expect(localName(record, language)).toBe(expected)
  })
})
