import { MoonIcon, PencilIcon, Trash2Icon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import type { WorkShift } from '@/app/api/generated/model'
import { EmptyState } from '@/app/components/empty-state'
import { ErrorState } from '@/app/components/error-state'
import { useConfirmedAction } from '@/app/components/use-confirmed-action'
import { useFormat } from '@/app/format'
import { useActiveOrgId, usePlaces } from '@/app/scope/scope-data'
import { minutesText, span } from '@/app/time/time-of-day'
import { Button } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'
import { Skeleton } from '@/app/ui/skeleton'
import { useShiftMutations } from '../queries'
import { daysText, timesOn } from '../shift-form'

export type ShiftListProps = {
  shifts: readonly WorkShift[] | undefined
  isPending: boolean
  error: unknown
  onRetry: () => void
  mayCreate: boolean
  onEdit?: (shift: WorkShift) => void
  mayDelete: boolean
}

export function ShiftList({
  shifts,
  isPending,
  error,
  onRetry,
  mayCreate,
  onEdit,
  mayDelete,
}: ShiftListProps) {
  const { t } = useTranslation()
  const format = useFormat()
  const branches = usePlaces(useActiveOrgId()).data ?? []
  const { remove } = useShiftMutations()
  const askDelete = useConfirmedAction(
    (s: WorkShift) => ({
      title: t('staff.shifts.deleteTitle', { name: format.isolateText(s.name) }),
      description: t('staff.shifts.deleteBody'),
      confirmLabel: t('staff.shifts.delete'),
      destructive: true,
    }),
    (s) => remove.mutateAsync({ id: s.id }),
  )

  if (isPending) return <Skeleton className="h-40 w-full" />
  if (error) return <ErrorState title={t('staff.shifts.loadFailed')} onRetry={onRetry} />
  if (!shifts || shifts.length === 0)
    return (
      <EmptyState
        title={t('staff.shifts.empty')}
        description={t(mayCreate ? 'staff.shifts.emptyBody' : 'staff.shifts.emptyNoRight')}
      />
    )

  const days = (s: WorkShift) => {
    const text = daysText(s.valid_days, (d) => t(`staff.shifts.short.${d}`))
    return text === 'every' ? t('staff.shifts.everyDay') : text === 'none' ? t('staff.shifts.noDays') : text
  }

  return (
    <ul
      className="flex flex-col divide-y divide-border rounded-lg border border-border"
      aria-label={t('staff.shifts.title')}
    >
      {shifts.map((s) => {
        const { start, end } = timesOn(s, null)
        const branch = s.branch_id
          ? (branches.find((b) => b.id === s.branch_id)?.name ?? '')
          : t('staff.shifts.everyBranch')
        return (
          <li key={s.id} className="flex flex-wrap items-center gap-x-4 gap-y-1 p-3">
            <div className="flex min-w-48 flex-1 flex-col gap-0.5">
              <span
                className={cn('flex items-center gap-1 font-medium', !s.is_active && 'text-muted-foreground')}
              >
                {s.name}
                {s.crosses_midnight ? (
                  <MoonIcon aria-label={t('staff.shifts.endsNextDay')} className="size-4" />
                ) : null}
              </span>
              <span className="text-sm">
                <bdi dir="ltr">
                  {start} – {end}
                </bdi>{' '}
                ({minutesText(format.language, span(start, end))})
              </span>
            </div>
            <div className="flex flex-1 flex-wrap gap-x-3 gap-y-1 text-xs text-muted-foreground">
              {s.crosses_midnight ? <span>{t('staff.shifts.endsNextDay')}</span> : null}
              <span>{t('staff.shifts.grace', { n: s.grace_minutes })}</span>
              <span>{t('staff.shifts.ot', { n: format.number(s.overtime_multiplier) })}</span>
              <span>{branch}</span>
              <span>{days(s)}</span>
              {s.day_times.length > 0 ? (
                <span>{t('staff.shifts.ownTimesOn', { n: s.day_times.length })}</span>
              ) : null}
              {s.over_presence_cap ? (
                <span className="text-amber-700">{t('staff.shifts.overCap')}</span>
              ) : null}
              {!s.is_active ? <span className="font-medium">{t('staff.shifts.inactive')}</span> : null}
            </div>
            <div className="flex gap-1">
              {onEdit ? (
                <Button
                  variant="ghost"
                  size="icon"
                  aria-label={t('staff.shifts.editNamed', { name: s.name })}
                  onClick={() => onEdit(s)}
                >
                  <PencilIcon aria-hidden />
                </Button>
              ) : null}
              {mayDelete ? (
                <Button
                  variant="ghost"
                  size="icon"
                  aria-label={t('staff.shifts.deleteNamed', { name: s.name })}
                  onClick={() => void askDelete(s)}
                >
                  <Trash2Icon aria-hidden />
                </Button>
              ) : null}
            </div>
          </li>
        )
      })}
    </ul>
  )
}
