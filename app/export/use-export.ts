// Binds the export writers to the running application: its language, notifications, business
// time zone and the core's calendar.
import axios from 'axios'
import { useMemo } from 'react'
import { useTranslation } from 'react-i18next'
import { toast } from 'sonner'
import { getErrorMessage } from '@/app/api/errors'
import { useFormat } from '@/app/format'
import { localParts } from '@/app/time/business-calendar'
import { exportCsv, exportWorkbook, type ExportEnv, type ExportSource, type Notifier } from './run'
import type { LocalPartsFn } from './types'

export type ExportFormat = 'xlsx' | 'csv'

const notifier: Notifier = {
  loading: (text) => toast.loading(text),
  success: (text, id) => void toast.success(text, { id }),
  error: (text, id) => void toast.error(text, { id }),
}

/** The core's wall clock, in the argument order the writers take. */
const businessLocalParts: LocalPartsFn = (instantMs, timeZone) => localParts(timeZone, instantMs)

export function useExport() {
  const { t } = useTranslation()
  const format = useFormat()
  return useMemo(() => {
    const env: ExportEnv = {
      t: (key, options) => t(key, options ?? {}) as string,
      notify: notifier,
      timeZone: format.zone,
      localParts: businessLocalParts,
      formatDateTime: (ms) => format.fullDateTime(ms),
      formatNumber: (n) => format.number(n),
      // A failed request (while gathering every page) says what the service answered; anything
      // else that breaks an export is "Export failed".
      describeError: (error) => (axios.isAxiosError(error) ? getErrorMessage(error) : undefined),
    }
    return {
      run: (kind: ExportFormat, source: ExportSource) =>
        kind === 'csv' ? exportCsv(source, env) : exportWorkbook(source, env),
    }
  }, [t, format])
}
