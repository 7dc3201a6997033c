// Binds the export writers to the running application: its language, notifications, business
// time zone and the core's calendar.
import axios from 'axios'
import { useMemo } from 'react'
import { useTranslation } from 'react-i18next'
import { toast } from 'sonner'
import { getErrorMessage } from '@/app/api/errors'
import { isDesktop, saveThroughHost, showInFolder } from '@/app/desktop'
import { useFormat } from '@/app/format'
import { localParts } from '@/app/time/business-calendar'
import {
  exportCsv,
  exportWorkbook,
  type ExportEnv,
  type ExportSource,
  type Notifier,
  type SavedDownload,
} from './run'
import type { LocalPartsFn } from './types'

export type ExportFormat = 'xlsx' | 'csv'

const notifier: Notifier = {
  loading: (text) => toast.loading(text),
  success: (text, id, details) => void toast.success(text, { id, ...details }),
  error: (text, id) => void toast.error(text, { id }),
}

/**
 * In the desktop program the host saves the file in the Downloads folder and says where; the notice
 * then offers "Show in folder". A browser saves it its own way.
 */
async function saveInDesktop(blob: Blob, fileName: string): Promise<SavedDownload> {
  const file = await saveThroughHost(blob, fileName)
  return { name: file.name, folder: file.folder, reveal: () => void showInFolder(file.id) }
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
      ...(isDesktop() ? { download: saveInDesktop } : {}),
      describeError: (error) => (axios.isAxiosError(error) ? getErrorMessage(error) : undefined),
    }
    return {
      run: (kind: ExportFormat, source: ExportSource) =>
        kind === 'csv' ? exportCsv(source, env) : exportWorkbook(source, env),
    }
  }, [t, format])
}
