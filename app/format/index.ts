import { useMemo } from 'react'
import { useTranslation } from 'react-i18next'
import { languageOfTag, usePreferences, type Language } from '@/app/preferences/app-preferences'
import { MIDNIGHT, type DayStart } from '@/app/time/business-day'
import * as dates from './dates'
import * as numbers from './numbers'

export * from './numbers'
export { type ChartGranularity } from './dates'

/**
 * The formatting functions bound to one language and business time zone. Screens take them from
 * `useFormat()`, so every amount, date and time on the page is written the same way.
 */
export function createFormat(language: Language, zone: string, dayStart: DayStart = MIDNIGHT) {
  return {
    language,
    zone,
    money: (piastres: number | null | undefined, options?: numbers.MoneyOptions) =>
      numbers.money(language, piastres, options),
    signedMoney: (piastres: number | null | undefined, options?: numbers.MoneyOptions) =>
      numbers.signedMoney(language, piastres, options),
    compactMoney: (piastres: number | null | undefined, options?: numbers.MoneyOptions) =>
      numbers.compactMoney(language, piastres, options),
    number: (value: number | null | undefined, options?: Intl.NumberFormatOptions) =>
      numbers.number(language, value, options),
    compactNumber: (value: number | null | undefined) => numbers.compactNumber(language, value),
    percent: (fraction: number | null | undefined) => numbers.percent(language, fraction),
    share: (part: number | null | undefined, whole: number | null | undefined) =>
      numbers.share(language, part, whole),
    date: (instant: dates.Instant) => dates.date(language, zone, instant),
    time: (instant: dates.Instant) => dates.time(language, zone, instant),
    dateTime: (instant: dates.Instant) => dates.dateTime(language, zone, instant),
    fullDateTime: (instant: dates.Instant) => dates.fullDateTime(language, zone, instant),
    when: (instant: dates.Instant, now?: number) => dates.when(language, zone, instant, now, dayStart),
    duration: (milliseconds: number | null | undefined) => dates.duration(language, milliseconds),
    elapsed: (from: dates.Instant, to?: dates.Instant) => dates.elapsed(language, from, to),
    chartLabel: (instant: dates.Instant, granularity: dates.ChartGranularity) =>
      dates.chartLabel(language, zone, instant, granularity),
    clockLabel: (hourOrText: number | string, minute?: number) =>
      dates.clockLabel(language, hourOrText, minute),
    monthTitle: (year: number, month: number) => dates.monthTitle(language, year, month),
    weekdayInitials: () => dates.weekdayInitials(language),
    weekday: (day: string) => dates.weekdayOf(language, day),
    dayName: (day: string) => dates.dayName(language, day),
    currencyLabel: (code?: string) => numbers.currencyLabel(language, code),
    initials: numbers.initials,
    unitLabel: numbers.unitLabel,
    rateValue: numbers.rateValue,
    isolate: (text: string) => numbers.isolateIn(language, text),
    isolateText: (text: string) => numbers.isolateTextIn(language, text),
  }
}

export type Format = ReturnType<typeof createFormat>

/** The formatting functions in the interface language and the active business time zone. */
export function useFormat(): Format {
  const { i18n } = useTranslation()
  const language = languageOfTag(i18n.language)
  const zone = usePreferences((p) => p.activeTimezone)
  const dayStart = usePreferences((p) => p.activeDayStart)
  return useMemo(() => createFormat(language, zone, dayStart), [language, zone, dayStart])
}
export * from './unit-cost'
export * from './search'
