import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import { Link } from '@tanstack/react-router'
import type { WorkShift } from '@/app/api/generated/model'
import { can, usePermissions } from '@/app/access/use-permissions'
import { useFormat } from '@/app/format'
import { minutesText, span } from '@/app/time/time-of-day'
import { Button, buttonVariants } from '@/app/ui/button'
import { ShiftDialog } from '../../shifts/components/ShiftDialog'
import { timesOn } from '../../shifts/shift-form'

export function ShiftsStep({ shifts }: { shifts: readonly WorkShift[] }) {
  const { t } = useTranslation()
  const format = useFormat()
  const mayCreate = can(usePermissions(), 'hr.schedule.create')
  const [adding, setAdding] = useState(false)
  const active = shifts.filter((s) => s.is_active)
  return (
    <div className="flex flex-col gap-3">
      {active.length === 0 ? (
        <div>
          <p className="font-medium">{t('staff.setup.noShifts')}</p>
          <p className="text-sm text-muted-foreground">{t('staff.setup.noShiftsBody')}</p>
        </div>
      ) : (
        <ul className="flex flex-col gap-1 text-sm">
          {active.map((s) => {
            const { start, end } = timesOn(s, null)
            return (
              <li key={s.id}>
                <span className="font-medium">{s.name}</span>{' '}
                <bdi dir="ltr">
                  {start} – {end}
                </bdi>{' '}
                ({minutesText(format.language, span(start, end))})
                {s.crosses_midnight ? ` · ${t('staff.shifts.endsNextDay')}` : ''}
              </li>
            )
          })}
        </ul>
      )}
      <div className="flex flex-wrap gap-2">
        {mayCreate ? (
          <Button type="button" onClick={() => setAdding(true)}>
            {t('staff.shifts.new')}
          </Button>
        ) : (
          <p className="text-sm text-muted-foreground">{t('staff.setup.shiftNeedsRight')}</p>
        )}
        {active.length > 0 ? (
          <Link to="/staff/shifts" className={buttonVariants({ variant: 'outline' })}>
            {t('staff.setup.openShifts')}
          </Link>
        ) : null}
      </div>
      {adding ? <ShiftDialog edit="new" shifts={shifts} onClose={() => setAdding(false)} /> : null}
    </div>
  )
}
