import { describe, expect, it } from 'vitest'
import { foldForSearch } from '@/app/i18n/fold'
import { leavesOf, visibleNavigation } from './nav-rules'
import { NAVIGATION, PALETTE_EXTRAS } from './navigation'
import { rankPalette } from './palette-rank'
import { PLATFORM_VIEW } from '@/app/access/access-loader'
import { initI18n } from '@/app/i18n'

const entries = (language: 'en' | 'ar') => {
  const i18n = initI18n(language)
  return leavesOf(visibleNavigation([...NAVIGATION, ...PALETTE_EXTRAS], PLATFORM_VIEW)).map((leaf) => ({
    to: leaf.to,
    label: i18n.t(leaf.labelKey, leaf.label),
    english: leaf.label,
  }))
}

describe('palette ranking', () => {
  it.each([
    ['Branches', 'en', '/branches'],
    ['branch', 'en', '/branches'],
    ['users', 'en', '/access/users'],
    ['roles', 'en', '/access/roles'],
    ['review', 'en', '/access/review'],
    ['/access/rev', 'en', '/access/review'],
    ['الفروع', 'ar', '/branches'],
    // typed without the hamza, as people do
    ['اعداد الفرع', 'ar', '/branch-setup'],
    ['branches', 'ar', '/branches'],
  ] as const)('%s (%s) puts %s first', (query, language, first) => {
    expect(rankPalette(entries(language), query)[0]?.to).toBe(first)
  })

  it('finds nothing for a query nothing matches, and everything for none', () => {
    expect(rankPalette(entries('en'), 'zzzz')).toEqual([])
    expect(rankPalette(entries('en'), '  ')).toHaveLength(entries('en').length)
  })

  it('folds Arabic letter forms, diacritics, tatweel and digits', () => {
    expect(foldForSearch('إدارةُ المـستودعات ٣')).toBe(foldForSearch('اداره المستودعات 3'))
    expect(foldForSearch('مستوى')).toBe('مستوي')
  })
})
