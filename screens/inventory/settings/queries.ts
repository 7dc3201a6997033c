// The inventory settings screen's reads and writes. Every write refreshes /inventory, /stocktakes, /purchasing
// and /reports (one rule for the whole subsystem).
import {
  getGetInventorySettingsQueryOptions,
  getListInventoryCategoriesQueryOptions,
  useCreateInventoryCategory,
  useDeleteInventoryCategory,
  useSaveInventorySettings,
  useUpdateInventoryCategory,
} from '@/app/api/generated/inventory/inventory'

const invalidates = ['/inventory', '/stocktakes', '/purchasing', '/reports']

export const settingsQueryOptions = (orgId: string) => getGetInventorySettingsQueryOptions(orgId)
export const categoriesQueryOptions = (orgId: string) => getListInventoryCategoriesQueryOptions(orgId)

export function useSettingsMutations() {
  return {
    save: useSaveInventorySettings({
      mutation: { meta: { invalidates, successKey: 'inventory.settings.saved' } },
    }),
    createCategory: useCreateInventoryCategory({ mutation: { meta: { invalidates } } }),
    updateCategory: useUpdateInventoryCategory({ mutation: { meta: { invalidates } } }),
    deleteCategory: useDeleteInventoryCategory({
      mutation: { meta: { invalidates, successKey: 'inventory.settings.done' } },
    }),
  }
}
