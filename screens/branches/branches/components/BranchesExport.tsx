import { useTranslation } from 'react-i18next'
import { ExportButton } from '@/app/components/ExportButton'
import { languageOfTag } from '@/app/preferences/app-preferences'
import type { BranchRecord } from '../branch-form'
import { branchesWorkbook } from '../branches-export'

export type BranchesExportProps = { rows: readonly BranchRecord[] }

export function BranchesExport({ rows }: BranchesExportProps) {
  const { t, i18n } = useTranslation()
  const language = languageOfTag(i18n.language)
  return <ExportButton disabled={rows.length === 0} source={() => branchesWorkbook(rows, t, language)} />
}
