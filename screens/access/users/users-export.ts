// The staff list as the workbook describes it: one sheet "Users" with the columns and widths owners know.
import type { TFunction } from 'i18next'
import { phoneDisplay } from '@/app/core'
import type { ExportRequest } from '@/app/export'
import type { UserRecord } from './user-form'

export const USERS_EXPORT_NAME = 'Tavro-Users'

export function usersWorkbook(rows: readonly UserRecord[], t: TFunction): ExportRequest {
  return {
    filename: USERS_EXPORT_NAME,
    sheets: [
      {
        name: t('access.users.exportSheet'),
        title: t('access.users.title'),
        rows: [...rows],
        columns: [
          { key: 'name', header: t('access.users.columns.name'), width: 28 },
          { key: 'email', header: t('access.users.columns.email'), width: 30 },
          {
            key: 'phone',
            header: t('access.users.columns.phone'),
            width: 18,
            accessor: (row: UserRecord) => (row.phone ? phoneDisplay(row.phone) : null),
          },
          {
            key: 'role',
            header: t('access.users.columns.role'),
            width: 18,
            accessor: (row: UserRecord) => t(`roles.${row.role}`),
          },
          {
            key: 'status',
            header: t('access.users.columns.status'),
            width: 12,
            accessor: (row: UserRecord) =>
              row.is_active ? t('access.users.active') : t('access.users.inactive'),
          },
        ],
      },
    ],
  }
}
