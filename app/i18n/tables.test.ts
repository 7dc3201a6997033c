import { readFileSync, readdirSync } from 'node:fs'
import path from 'node:path'
import { describe, expect, it } from 'vitest'
import { i18next, initI18n } from '@/app/i18n'

// The Arabic table must carry every text the English one has: a missing Arabic text silently shows
// English to an Arabic reader. Plural texts need every Arabic plural form, not just the English two.

const LOCALES = path.join(__dirname, 'locales')
const EN_PLURALS = ['_one', '_other']
const AR_PLURALS = ['_zero', '_one', '_two', '_few', '_many', '_other']

type Tree = { [key: string]: string | Tree }

function leaves(tree: Tree, prefix = ''): Map<string, string> {
  const out = new Map<string, string>()
  for (const [key, value] of Object.entries(tree)) {
    const full = prefix ? `${prefix}.${key}` : key
    if (typeof value === 'string') out.set(full, value)
    else for (const [k, v] of leaves(value, full)) out.set(k, v)
  }
  return out
}

function table(language: string): Map<string, string> {
  const dir = path.join(LOCALES, language)
  const all = new Map<string, string>()
  for (const file of readdirSync(dir).filter((f) => f.endsWith('.json'))) {
    const section = file.replace(/\.json$/, '')
    const tree = JSON.parse(readFileSync(path.join(dir, file), 'utf8')) as Tree
    for (const [k, v] of leaves(tree, section)) all.set(k, v)
  }
  return all
}

const pluralBase = (key: string) => {
  const suffix = EN_PLURALS.find((s) => key.endsWith(s))
  return suffix ? key.slice(0, -suffix.length) : null
}

const placeholders = (text: string) => [...text.matchAll(/\{\{\s*(\w+)\s*\}\}/g)].map((m) => m[1]).sort()

describe('text tables', () => {
  const en = table('en')
  const ar = table('ar')

  it('have the same section files in both languages', () => {
    expect(readdirSync(path.join(LOCALES, 'ar')).sort()).toEqual(readdirSync(path.join(LOCALES, 'en')).sort())
  })

  it('give every English text an Arabic one, with all Arabic plural forms', () => {
    const missing: string[] = []
    for (const key of en.keys()) {
      const base = pluralBase(key)
      const wanted = base ? AR_PLURALS.map((s) => base + s) : [key]
      for (const k of wanted) if (!ar.get(k)?.trim()) missing.push(k)
    }
    expect([...new Set(missing)]).toEqual([])
  })

  it('keep the placeholders of the English text in the Arabic one', () => {
    const mismatched: string[] = []
    for (const [key, text] of en) {
      const base = pluralBase(key)
      const arabic = base ? ar.get(`${base}_other`) : ar.get(key)
      if (arabic === undefined) continue
      const wanted = placeholders(text).filter((p) => p !== 'count')
      const got = new Set(placeholders(arabic))
      if (wanted.some((p) => !got.has(p))) mismatched.push(key)
    }
    expect(mismatched).toEqual([])
  })

  it('pick Arabic plural forms by the CLDR rules', () => {
    initI18n('ar')
    i18next.addResource('ar', 'translation', 'test.people_two', 'شخصان')
    i18next.addResource('ar', 'translation', 'test.people_few', '{{count}} أشخاص')
    i18next.addResource('ar', 'translation', 'test.people_other', '{{count}} شخص')
    expect(i18next.t('test.people', { count: 2, lng: 'ar' })).toBe('شخصان')
    expect(i18next.t('test.people', { count: 5, lng: 'ar' })).toBe('5 أشخاص')
  })

  it('fall back to English, then to the text written at the place of use', () => {
    initI18n('ar')
    i18next.addResource('en', 'translation', 'test.onlyEnglish', 'Only English')
    expect(i18next.t('test.onlyEnglish', { lng: 'ar' })).toBe('Only English')
    expect(i18next.t('test.nowhere', { lng: 'ar', defaultValue: 'Written here' })).toBe('Written here')
  })
})
