import { useTranslation } from 'react-i18next'
import { useFormat } from '@/app/format'
import { Skeleton } from '@/app/ui/skeleton'
import { userFigures, type UserFigures as Figures } from '../user-form'

export type UserFiguresProps = { counts: Readonly<Record<string, number>> | undefined }

const FIGURES: readonly [keyof Figures, string][] = [
  ['total', 'access.users.figures.total'],
  ['org_admin', 'access.users.figures.orgAdmins'],
  ['branch_manager', 'access.users.figures.branchManagers'],
  ['teller', 'access.users.figures.tellers'],
]

export function UserFigures({ counts }: UserFiguresProps) {
  const { t } = useTranslation()
  const format = useFormat()
  const figures = counts ? userFigures(counts) : null
  return (
    <dl className="grid grid-cols-2 gap-3 md:grid-cols-4">
      {FIGURES.map(([key, label]) => (
        <div key={key} data-slot="figure" className="rounded-lg border border-border bg-card p-4">
          <dt className="text-sm text-muted-foreground">{t(label)}</dt>
          <dd className="mt-1 text-2xl font-semibold tabular-nums">
            {figures ? format.number(figures[key]) : <Skeleton className="h-8 w-12" />}
          </dd>
        </div>
      ))}
    </dl>
  )
}
