import { useTranslation } from 'react-i18next'
import { FigureGrid } from '@/app/components/figure-grid'
import { branchFigures, type BranchRecord } from '../branch-form'

export type BranchFiguresProps = { rows: readonly BranchRecord[] | undefined }

const FIGURES = ['total', 'active', 'warehouses', 'inactive'] as const

export function BranchFigures({ rows }: BranchFiguresProps) {
  const { t } = useTranslation()
  const figures = rows ? branchFigures(rows) : undefined
  return (
    <FigureGrid
      figures={
        figures && FIGURES.map((key) => ({ key, label: t(`branches.figures.${key}`), value: figures[key] }))
      }
    />
  )
}
