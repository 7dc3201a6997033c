// Binds the export writers to the running application: its language, notifications, business
// time zone and the core's calendar.
import { useMemo } from 'react'
import { useTranslation } from 'react-i18next'
import { toast } from 'sonner'
import { usePreferences } from '@/app/preferences/app-preferences'
import { exportCsv, exportWorkbook, type ExportEnv, type ExportSource, type Notifier } from './run'
import { exportLocalParts } from './clock'
import type { LocalPartsFn } from './types'

export type ExportFormat = 'xlsx' | 'csv'

const notifier: Notifier = {
  loading: (text) => toast.loading(text),
  success: (text, id) => void toast.success(text, { id }),
  error: (text, id) => void toast.error(text, { id }),
}

/** The locale of each interface language, always with Latin digits. */
const LOCALES = { en: 'en-GB', ar: 'ar-EG' } as const

/**
 * The export moment on the business's wall clock, e.g. "01 Feb 2026, 12:30 AM". The wall clock
 * comes from the calendar; the platform only spells it, reading it as UTC so the computer's own
 * zone never shifts it.
 */
export function wallClockText(
  instantMs: number,
  timeZone: string,
  localParts: LocalPartsFn,
  locale: string,
): string {
  const parts = localParts(instantMs, timeZone)
  const [y, m, d] = parts.date.split('-').map(Number) as [number, number, number]
  const wall = new Date(Date.UTC(2000, 0, 1, parts.hour, parts.minute))
  wall.setUTCFullYear(y, m - 1, d)
  return new Intl.DateTimeFormat(locale, {
    timeZone: 'UTC',
    numberingSystem: 'latn',
    day: '2-digit',
    month: 'short',
    year: 'numeric',
    hour: 'numeric',
    minute: '2-digit',
    hourCycle: 'h12',
  })
    .format(wall)
    .replace(/\b([ap])\.?m\.?/gi, (_, p: string) => `${p.toUpperCase()}M`)
}

export function useExport(localParts: LocalPartsFn = exportLocalParts) {
  const { t, i18n } = useTranslation()
  const timeZone = usePreferences((p) => p.activeTimezone)
  const language = i18n.language?.startsWith('ar') ? 'ar' : 'en'
  return useMemo(() => {
    const locale = LOCALES[language]
    const numbers = new Intl.NumberFormat(locale, { numberingSystem: 'latn' })
    const env: ExportEnv = {
      t: (key, options) => t(key, options ?? {}) as string,
      notify: notifier,
      timeZone,
      localParts,
      formatDateTime: (ms) => wallClockText(ms, timeZone, localParts, locale),
      formatNumber: (n) => numbers.format(n),
    }
    return {
      run: (format: ExportFormat, source: ExportSource) =>
        format === 'csv' ? exportCsv(source, env) : exportWorkbook(source, env),
    }
  }, [t, timeZone, language, localParts])
}
