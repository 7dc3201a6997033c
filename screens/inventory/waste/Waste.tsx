import { useQuery } from '@tanstack/react-query'
import { PlusIcon } from 'lucide-react'
import { useMemo, useState } from 'react'
import { useTranslation } from 'react-i18next'
import { can, usePermissions } from '@/app/access/use-permissions'
import { tableBinding } from '@/app/components/data-table'
import { ExportButton } from '@/app/components/ExportButton'
import { PageHeader } from '@/app/components/page-header'
import { fetchAllForExport } from '@/app/export'
import { useScreenSearch } from '@/app/routes/list-filters'
import { useScope } from '@/app/scope/use-scope'
import { Button } from '@/app/ui/button'
import { wasteFilters } from '../routes'
import { ByReasonPanel } from './components/ByReasonPanel'
import { RecordWasteDialog } from './components/RecordWasteDialog'
import { WasteTable } from './components/WasteTable'
import { wasteExportPages, wasteQueryOptions, wasteReportQueryOptions } from './queries'
import { visibleWaste, wasteWorkbook } from './waste-log'

export function Waste() {
  const { t } = useTranslation()
  const scope = useScope()
  const view = usePermissions()
  const filters = useScreenSearch(wasteFilters)
  const [recording, setRecording] = useState(false)
  const period = useMemo(() => ({ from: scope.from, to: scope.to }), [scope.from, scope.to])
  const log = useQuery(wasteQueryOptions(scope.scopeBranchId, period))
  const report = useQuery(wasteReportQueryOptions(scope.scopeBranchId, period))
  const search = String(filters.values.q ?? '')
  const rows = useMemo(() => (log.data ? visibleWaste(log.data.data, search) : undefined), [log.data, search])
  const mayRecord = scope.branchId !== null && can(view, 'inventory.waste.record')

  return (
    <div className="mx-auto flex w-full max-w-6xl flex-col gap-6">
      <PageHeader
        title={t('inventory.waste.title')}
        subtitle={t('inventory.waste.subtitle')}
        actions={
          <div className="flex gap-2">
            <ExportButton
              disabled={!log.data || log.data.total === 0}
              source={async () =>
                wasteWorkbook(await fetchAllForExport(wasteExportPages(scope.scopeBranchId, period)), t)
              }
            />
            {mayRecord ? (
              <Button onClick={() => setRecording(true)}>
                <PlusIcon aria-hidden />
                {t('inventory.waste.record')}
              </Button>
            ) : null}
          </div>
        }
      />
      <div className="grid gap-6 lg:grid-cols-[1fr_18rem]">
        <WasteTable
          rows={rows}
          showBranch={scope.isAllBranches}
          isLoading={log.isPending}
          error={log.error}
          onRetry={() => void log.refetch()}
          {...tableBinding(filters)}
        />
        <ByReasonPanel
          rows={report.data}
          isLoading={report.isPending}
          error={report.error}
          onRetry={() => void report.refetch()}
        />
      </div>
      {recording && scope.branchId ? (
        <RecordWasteDialog branchId={scope.branchId} onClose={() => setRecording(false)} />
      ) : null}
    </div>
  )
}
