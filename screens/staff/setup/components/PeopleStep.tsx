import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import type { Employee } from '@/app/api/generated/model'
import { can, usePermissions } from '@/app/access/use-permissions'
import { Button } from '@/app/ui/button'
import { EmployeeDialog } from '../../employees/components/EmployeeDialog'

const SHOWN = 24

export function PeopleStep({ people }: { people: readonly Employee[] }) {
  const { t } = useTranslation()
  const mayAdd = can(usePermissions(), 'hr.staff.create')
  const [adding, setAdding] = useState(false)
  const active = people.filter((p) => p.employment_status === 'active')
  const noSalary = active.filter((p) => !p.salary_set).length
  return (
    <div className="flex flex-col gap-3">
      {active.length === 0 ? (
        <div>
          <p className="font-medium">{t('staff.setup.nobody')}</p>
          <p className="text-sm text-muted-foreground">{t('staff.setup.nobodyBody')}</p>
        </div>
      ) : (
        <>
          <p className="text-sm">{t('staff.setup.team', { count: active.length })}</p>
          <p className="text-sm text-muted-foreground">
            {active
              .slice(0, SHOWN)
              .map((p) => p.name)
              .join(t('employees.listJoin'))}
            {active.length > SHOWN ? ` +${active.length - SHOWN}` : ''}
          </p>
          {noSalary > 0 ? (
            <p className="text-xs text-amber-700">{t('staff.setup.noSalary', { count: noSalary })}</p>
          ) : null}
        </>
      )}
      {mayAdd ? (
        <div>
          <Button type="button" onClick={() => setAdding(true)}>
            {t('employees.add')}
          </Button>
        </div>
      ) : (
        <p className="text-sm text-muted-foreground">{t('staff.setup.addNeedsRight')}</p>
      )}
      {adding ? <EmployeeDialog edit="new" rows={people} onClose={() => setAdding(false)} /> : null}
    </div>
  )
}
