// The branch list as the workbook describes it: one sheet "Branches" with the columns and widths owners know.
import type { TFunction } from 'i18next'
import { localName } from '@/app/i18n/bilingual-name'
import type { Language } from '@/app/preferences/app-preferences'
import type { ExportRequest } from '@/app/export'
import { MISSING } from '@/app/format'
import { printerLabel, type BranchRecord } from './branch-form'

export const BRANCHES_EXPORT_NAME = 'Tavro-Branches'

export function branchesWorkbook(
  rows: readonly BranchRecord[],
  t: TFunction,
  language: Language,
): ExportRequest {
  return {
    filename: BRANCHES_EXPORT_NAME,
    sheets: [
      {
        name: t('branches.exportSheet'),
        title: t('branches.title'),
        rows: [...rows],
        columns: [
          {
            key: 'name',
            header: t('branches.columns.name'),
            width: 28,
            accessor: (row: BranchRecord) => localName(row, language),
          },
          { key: 'address', header: t('branches.columns.address'), width: 32 },
          { key: 'phone', header: t('branches.columns.phone'), width: 18 },
          { key: 'timezone', header: t('branches.columns.timezone'), width: 18 },
          {
            key: 'printer',
            header: t('branches.columns.printer'),
            width: 26,
            accessor: (row: BranchRecord) => printerLabel(row) ?? MISSING,
          },
          {
            key: 'status',
            header: t('branches.columns.status'),
            width: 12,
            accessor: (row: BranchRecord) => (row.is_active ? t('branches.active') : t('branches.inactive')),
          },
        ],
      },
    ],
  }
}
