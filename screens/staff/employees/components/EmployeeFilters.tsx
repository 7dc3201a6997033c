import { useQuery } from '@tanstack/react-query'
import { useTranslation } from 'react-i18next'
import { inputClass } from '@/app/ui/form'
import { cn } from '@/app/ui/cn'
import { departmentsQueryOptions } from '../queries'

const STATUSES = ['active', 'suspended', 'terminated'] as const

export type EmployeeFiltersProps = {
  status: string
  dept: string
  onChange: (patch: { status?: string; dept?: string }) => void
}

/** Status and department, kept in the address with the rest of the list's state. */
export function EmployeeFilters({ status, dept, onChange }: EmployeeFiltersProps) {
  const { t } = useTranslation()
  const departments = useQuery(departmentsQueryOptions())
  return (
    <>
      <select
        aria-label={t('employees.columns.status')}
        className={cn(inputClass, 'w-44')}
        value={status}
        onChange={(e) => onChange({ status: e.target.value })}
      >
        <option value="">{t('employees.filters.allStatuses')}</option>
        {STATUSES.map((s) => (
          <option key={s} value={s}>
            {t(`employees.status.${s}`)}
          </option>
        ))}
      </select>
      <select
        aria-label={t('employees.columns.department')}
        className={cn(inputClass, 'w-48')}
        value={dept}
        onChange={(e) => onChange({ dept: e.target.value })}
      >
        <option value="">{t('employees.filters.allDepartments')}</option>
        {(departments.data ?? []).map((d) => (
          <option key={d.id} value={d.id}>
            {d.name}
          </option>
        ))}
      </select>
    </>
  )
}
