import { useQuery } from '@tanstack/react-query'
import { PlusIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { can, usePermissions } from '@/app/access/use-permissions'
import { PageHeader } from '@/app/components/page-header'
import { useDialogParam } from '@/app/routes/list-filters'
import { Button } from '@/app/ui/button'
import { RulesBanner } from '../components/RulesBanner'
import { PatternGrid } from './components/PatternGrid'
import { ShiftDialog } from './components/ShiftDialog'
import { ShiftList } from './components/ShiftList'
import { shiftsQueryOptions } from './queries'

export function Shifts() {
  const { t } = useTranslation()
  const view = usePermissions()
  const shifts = useQuery(shiftsQueryOptions())
  const dialog = useDialogParam('edit')
  const mayCreate = can(view, 'hr.schedule.create')
  const mayEdit = can(view, 'hr.schedule.edit')
  const shown = dialog.value && (dialog.value === 'new' ? mayCreate : mayEdit)

  return (
    <div className="mx-auto flex w-full max-w-6xl flex-col gap-6">
      <PageHeader
        title={t('staff.shifts.title')}
        subtitle={t('staff.shifts.subtitle')}
        actions={
          mayCreate ? (
            <Button onClick={() => dialog.open('new')}>
              <PlusIcon aria-hidden />
              {t('staff.shifts.new')}
            </Button>
          ) : null
        }
      />
      <RulesBanner />
      <ShiftList
        shifts={shifts.data}
        isPending={shifts.isPending}
        error={shifts.error}
        onRetry={() => void shifts.refetch()}
        mayCreate={mayCreate}
        onEdit={mayEdit ? (s) => dialog.open(s.id) : undefined}
        mayDelete={can(view, 'hr.schedule.delete')}
      />
      <PatternGrid shifts={shifts.data ?? []} mayEdit={mayEdit} />
      {shown ? <ShiftDialog edit={dialog.value!} shifts={shifts.data} onClose={dialog.close} /> : null}
    </div>
  )
}
