import { useTranslation } from 'react-i18next'
import { ExportButton } from '@/app/components/ExportButton'
import { fetchAllForExport } from '@/app/export'
import { usersExportPages } from '../queries'
import { usersWorkbook } from '../users-export'

export type UsersExportProps = { orgId: string; search?: string; disabled: boolean }

/** Exports every account the list shows (all its pages), not just the page on screen. */
export function UsersExport({ orgId, search, disabled }: UsersExportProps) {
  const { t } = useTranslation()
  return (
    <ExportButton
      disabled={disabled}
      source={async () => usersWorkbook(await fetchAllForExport(usersExportPages(orgId, search)), t)}
    />
  )
}
