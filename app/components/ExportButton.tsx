import { ChevronDownIcon, FileSpreadsheetIcon, Loader2Icon } from 'lucide-react'
import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import { useExport, type ExportFormat } from '@/app/export/use-export'
import type { ExportSource } from '@/app/export/run'
import { Button } from '@/app/ui/button'
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from '@/app/ui/dropdown-menu'

export type ExportButtonProps = {
  /** What to export: the sheets, or the work of gathering them (fetching every page). */
  source: ExportSource
  /** Also offer a CSV of the first sheet, through a menu. */
  csv?: boolean
  disabled?: boolean
  className?: string
}

export function ExportButton({ source, csv = false, disabled = false, className }: ExportButtonProps) {
  const { t } = useTranslation()
  const { run } = useExport()
  const [busy, setBusy] = useState(false)
  const label = t('export.excel', 'Export Excel')
  const icon = busy ? (
    <Loader2Icon className="animate-spin" aria-hidden />
  ) : (
    <FileSpreadsheetIcon aria-hidden />
  )

  async function handleExport(format: ExportFormat) {
    if (busy) return
    setBusy(true)
    try {
      await run(format, source)
    } finally {
      setBusy(false)
    }
  }

  if (!csv) {
    return (
      <Button
        variant="outline"
        className={className}
        disabled={disabled}
        busy={busy}
        onClick={() => void handleExport('xlsx')}
      >
        {icon}
        {label}
      </Button>
    )
  }

  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button variant="outline" className={className} disabled={disabled || busy} aria-busy={busy}>
          {icon}
          {label}
          <ChevronDownIcon aria-hidden />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        <DropdownMenuItem onSelect={() => void handleExport('xlsx')}>{label}</DropdownMenuItem>
        <DropdownMenuItem onSelect={() => void handleExport('csv')}>
          {t('export.csv', 'Export CSV')}
        </DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  )
}
