import { useTranslation } from 'react-i18next'
import { useFormat } from '@/app/format'
import { Skeleton } from '@/app/ui/skeleton'
import { branchFigures, type BranchRecord } from '../branch-form'

export type BranchFiguresProps = { rows: readonly BranchRecord[] | undefined }

const FIGURES = ['total', 'active', 'warehouses', 'inactive'] as const

export function BranchFigures({ rows }: BranchFiguresProps) {
  const { t } = useTranslation()
  const format = useFormat()
  const figures = rows ? branchFigures(rows) : null
  return (
    <dl className="grid grid-cols-2 gap-3 md:grid-cols-4">
      {FIGURES.map((key) => (
        <div key={key} data-slot="figure" className="rounded-lg border border-border bg-card p-4">
          <dt className="text-sm text-muted-foreground">{t(`branches.figures.${key}`)}</dt>
          <dd className="mt-1 text-2xl font-semibold tabular-nums">
            {figures ? format.number(figures[key]) : <Skeleton className="h-8 w-12" />}
          </dd>
        </div>
      ))}
    </dl>
  )
}
