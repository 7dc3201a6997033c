// The menu as the "Tavro-Menu" workbook: every item under the current filters, then the categories and the add-ons.
import type { TFunction } from 'i18next'
import type { AddonItem, CatalogRow, MenuCategory } from '@/app/api/generated/model'
import type { ExportRequest } from '@/app/export'
import { localName } from '@/app/i18n/bilingual-name'
import type { Language } from '@/app/preferences/app-preferences'
import { readableType } from './menu-forms'

export const MENU_EXPORT_NAME = 'Tavro-Menu'

export function menuWorkbook(
  items: readonly CatalogRow[],
  categories: readonly MenuCategory[],
  addons: readonly AddonItem[],
  t: TFunction,
  language: Language,
): ExportRequest {
  const status = (row: { is_active: boolean }) =>
    row.is_active ? t('menu.export.active') : t('menu.export.inactive')
  const categoryName = new Map(categories.map((c) => [c.id, localName(c, language)] as const))
  return {
    filename: MENU_EXPORT_NAME,
    sheets: [
      {
        name: t('menu.export.items'),
        title: t('menu.title'),
        rows: [...items],
        columns: [
          {
            key: 'name',
            header: t('menu.export.name'),
            width: 26,
            accessor: (r: CatalogRow) => localName(r, language),
          },
          {
            key: 'category',
            header: t('menu.category'),
            width: 20,
            accessor: (r: CatalogRow) => (r.category_id ? (categoryName.get(r.category_id) ?? '') : ''),
          },
          { key: 'base_price', header: t('menu.price'), width: 14, type: 'money', total: true },
          { key: 'status', header: t('menu.export.status'), width: 12, accessor: status },
        ],
      },
      {
        name: t('menu.export.categories'),
        title: t('menu.tabs.categories'),
        rows: [...categories].sort((a, b) => a.sort - b.sort),
        columns: [
          {
            key: 'name',
            header: t('menu.export.name'),
            width: 24,
            accessor: (r: MenuCategory) => localName(r, language),
          },
          { key: 'status', header: t('menu.export.status'), width: 12, accessor: status },
        ],
      },
      {
        name: t('menu.export.addons'),
        title: t('menu.tabs.addons'),
        rows: [...addons],
        columns: [
          {
            key: 'name',
            header: t('menu.export.name'),
            width: 24,
            accessor: (r: AddonItem) => localName(r, language),
          },
          {
            key: 'type',
            header: t('menu.addon.type'),
            width: 16,
            accessor: (r: AddonItem) => readableType(r.addon_type),
          },
          { key: 'default_price', header: t('menu.price'), width: 14, type: 'money', total: true },
          { key: 'status', header: t('menu.export.status'), width: 12, accessor: status },
        ],
      },
    ],
  }
}
