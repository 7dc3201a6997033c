import { useQuery } from '@tanstack/react-query'
import { useTranslation } from 'react-i18next'
import type { Employee, WorkShift } from '@/app/api/generated/model'
import { ErrorState } from '@/app/components/error-state'
import { useFormat } from '@/app/format'
import { cn } from '@/app/ui/cn'
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuTrigger,
} from '@/app/ui/dropdown-menu'
import { Skeleton } from '@/app/ui/skeleton'
import { patternQueryOptions, peopleQueryOptions, usePatternMutations } from '../queries'
import { WEEK, cellOf, offeredShifts, timesOn } from '../shift-form'

const COLUMNS: readonly (number | null)[] = [null, ...WEEK]

export type PatternGridProps = { shifts: readonly WorkShift[]; mayEdit: boolean }

/** The standing pattern: a row per active person, a column for every day and one per weekday. */
export function PatternGrid({ shifts, mayEdit }: PatternGridProps) {
  const { t } = useTranslation()
  const pattern = useQuery(patternQueryOptions())
  const people = useQuery(peopleQueryOptions())
  const active = (people.data ?? []).filter((p) => p.employment_status === 'active')
  const column = (day: number | null) =>
    day === null ? t('staff.shifts.everyDay') : t(`staff.shifts.short.${day}`)

  let body
  if (pattern.isPending || people.isPending) body = <Skeleton className="h-48 w-full" />
  else if (pattern.error || people.error)
    body = (
      <ErrorState
        title={t('staff.shifts.patternFailed')}
        onRetry={() => void Promise.all([pattern.refetch(), people.refetch()])}
      />
    )
  else if (active.length === 0)
    body = <p className="text-sm text-muted-foreground">{t('staff.shifts.noPeople')}</p>
  else if (shifts.length === 0)
    body = <p className="text-sm text-muted-foreground">{t('staff.shifts.noShifts')}</p>
  else
    body = (
      <div className="overflow-x-auto rounded-lg border border-border">
        <table className="w-full text-sm" aria-label={t('staff.shifts.pattern')}>
          <thead>
            <tr className="border-b border-border bg-muted/40">
              <th scope="col" className="p-2 text-start font-medium">
                {t('staff.shifts.person')}
              </th>
              {COLUMNS.map((d) => (
                <th key={String(d)} scope="col" className="p-2 text-start font-medium">
                  {column(d)}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {active.map((p) => (
              <tr key={p.id} className="border-b border-border last:border-0">
                <th scope="row" className="p-2 text-start font-normal">
                  {p.name}
                </th>
                {COLUMNS.map((d) => (
                  <td key={String(d)} className="p-1">
                    <PatternCell
                      person={p}
                      day={d}
                      dayName={column(d)}
                      shifts={shifts}
                      cell={cellOf(pattern.data ?? [], p.id, d)}
                      mayEdit={mayEdit}
                    />
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    )

  return (
    <section className="flex flex-col gap-2">
      <h2 className="text-base font-semibold">{t('staff.shifts.pattern')}</h2>
      <p className="text-sm text-muted-foreground">{t('staff.shifts.patternHint')}</p>
      {body}
    </section>
  )
}

type PatternCellProps = {
  person: Employee
  day: number | null
  dayName: string
  shifts: readonly WorkShift[]
  cell: ReturnType<typeof cellOf>
  mayEdit: boolean
}

function PatternCell({ person, day, dayName, shifts, cell, mayEdit }: PatternCellProps) {
  const { t } = useTranslation()
  const format = useFormat()
  const { set, clear } = usePatternMutations()
  const shown = cell.own ?? cell.inherited
  const label = shown ? shown.work_shift_name : t('staff.shifts.rest')
  const look = cn(
    'w-full min-w-20 rounded-md border px-2 py-1 text-start text-xs',
    cell.own
      ? 'border-primary/40 bg-primary/10'
      : cell.inherited
        ? 'border-dashed border-border'
        : 'border-transparent text-muted-foreground',
  )
  if (!mayEdit) return <span className={cn(look, 'block')}>{label}</span>
  const offered = offeredShifts(shifts, person.branch_ids, day)
  return (
    <DropdownMenu>
      <DropdownMenuTrigger
        className={look}
        aria-label={t('staff.shifts.cellLabel', {
          name: format.isolateText(person.name),
          day: dayName,
          shift: label,
        })}
      >
        {label}
      </DropdownMenuTrigger>
      <DropdownMenuContent align="start">
        <DropdownMenuLabel>{t('staff.shifts.assign')}</DropdownMenuLabel>
        {offered.map((s) => {
          const { start, end } = timesOn(s, day)
          return (
            <DropdownMenuItem
              key={s.id}
              onSelect={() =>
                void set
                  .mutateAsync({ data: { employee_id: person.id, work_shift_id: s.id, day_of_week: day } })
                  .catch(() => undefined)
              }
            >
              {s.name}
              <span className="ms-auto text-xs text-muted-foreground" dir="ltr">
                {start}–{end}
              </span>
            </DropdownMenuItem>
          )
        })}
        <DropdownMenuItem
          disabled={!cell.own}
          onSelect={() =>
            void (cell.own ? clear.mutateAsync({ id: cell.own.id }).catch(() => undefined) : undefined)
          }
        >
          {t('staff.shifts.restDay')}
        </DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  )
}
