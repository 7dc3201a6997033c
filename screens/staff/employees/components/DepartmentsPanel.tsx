import { useQuery } from '@tanstack/react-query'
import { Trash2Icon } from 'lucide-react'
import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import type { Department } from '@/app/api/generated/model'
import { canEverywhere, usePermissions } from '@/app/access/use-permissions'
import { ErrorState } from '@/app/components/error-state'
import { useConfirmedAction } from '@/app/components/use-confirmed-action'
import { useFormat } from '@/app/format'
import { Button } from '@/app/ui/button'
import { InlineTextField } from '@/app/ui/form'
import { Skeleton } from '@/app/ui/skeleton'
import { departmentsQueryOptions, useDepartmentMutations } from '../queries'

/** The departments people are grouped in: each with its staff count and manager, added and deleted here. */
export function DepartmentsPanel() {
  const { t } = useTranslation()
  const format = useFormat()
  const view = usePermissions()
  // Departments span every branch: adding and deleting need the right at all of them.
  const mayAdd = canEverywhere(view, 'hr.staff.create')
  const mayDelete = canEverywhere(view, 'hr.staff.delete')
  const departments = useQuery(departmentsQueryOptions())
  const { create, remove } = useDepartmentMutations()
  const [name, setName] = useState('')
  const askDelete = useConfirmedAction(
    (d: Department) => ({
      title: t('employees.departments.deleteTitle', { name: format.isolateText(d.name) }),
      description: t('employees.departments.deleteBody'),
      confirmLabel: t('employees.departments.delete'),
      destructive: true,
    }),
    (d) => remove.mutateAsync({ id: d.id }),
  )

  async function handleAdd() {
    if (!name.trim()) return
    try {
      await create.mutateAsync({ data: { name: name.trim() } })
      setName('')
    } catch {
      // Shown once by the mutation cache; the name typed stays.
    }
  }

  return (
    <section
      className="flex flex-col gap-3 rounded-lg border border-border p-4"
      aria-labelledby="departments"
    >
      <h2 id="departments" className="text-base font-semibold">
        {t('employees.departments.title')}
      </h2>
      {departments.isPending ? (
        <Skeleton className="h-16 w-full" />
      ) : departments.error ? (
        <ErrorState onRetry={() => void departments.refetch()} />
      ) : departments.data.length === 0 ? (
        <p className="text-sm text-muted-foreground">{t('employees.departments.empty')}</p>
      ) : (
        <ul className="flex flex-col divide-y divide-border">
          {departments.data.map((d) => (
            <li key={d.id} className="flex flex-wrap items-center gap-x-3 gap-y-1 py-2 text-sm">
              <span className="font-medium">{d.name}</span>
              <span className="text-muted-foreground">
                {t('employees.departments.staff', { count: d.employee_count })}
              </span>
              {d.manager_name ? (
                <span className="text-muted-foreground">
                  {t('employees.departments.managedBy', { name: d.manager_name })}
                </span>
              ) : null}
              {mayDelete ? (
                <Button
                  variant="ghost"
                  size="icon"
                  className="ms-auto"
                  aria-label={t('employees.departments.deleteNamed', { name: d.name })}
                  onClick={() => void askDelete(d)}
                >
                  <Trash2Icon aria-hidden />
                </Button>
              ) : null}
            </li>
          ))}
        </ul>
      )}
      {mayAdd ? (
        <form
          className="flex items-end gap-2"
          onSubmit={(e) => {
            e.preventDefault()
            void handleAdd()
          }}
        >
          <InlineTextField
            label={t('employees.departments.new')}
            value={name}
            onValueChange={setName}
            maxLength={80}
            className="w-64"
          />
          <Button type="submit" variant="outline" disabled={!name.trim()} busy={create.isPending}>
            {t('employees.departments.add')}
          </Button>
        </form>
      ) : null}
    </section>
  )
}
