// The catalogue screen's reads and writes over the generated client. Every inventory write can change any cached
// answer under /inventory, /stocktakes, /purchasing and /reports (one rule for the whole subsystem).
import {
  getListBranchStockQueryOptions,
  getListInventoryCategoriesQueryOptions,
  getListSuppliersQueryOptions,
  useCreateIngredient,
  useCreateInventoryCategory,
  useSetParLevels,
  useUpdateIngredient,
} from '@/app/api/generated/inventory/inventory'

export { catalogQueryOptions } from '@/app/inventory/ingredient-picker'
export const categoriesQueryOptions = (orgId: string) => getListInventoryCategoriesQueryOptions(orgId)
export const suppliersQueryOptions = (orgId: string) => getListSuppliersQueryOptions(orgId)
export const branchStockQueryOptions = (branchId: string) => getListBranchStockQueryOptions(branchId)

export const inventoryInvalidates = ['/inventory', '/stocktakes', '/purchasing', '/reports']

/**
 * The form's writes. Notifications come from the form once every step is done; a step's failure is shown by
 * the mutation cache. `createKey` goes with every attempt of one create as its Idempotency-Key.
 */
export function useIngredientMutations(createKey: string) {
  const meta = { invalidates: inventoryInvalidates }
  return {
    createCategory: useCreateInventoryCategory({
      mutation: { meta },
      request: { headers: { 'Idempotency-Key': `${createKey}-category` } },
    }),
    create: useCreateIngredient({
      mutation: { meta },
      request: { headers: { 'Idempotency-Key': createKey } },
    }),
    update: useUpdateIngredient({ mutation: { meta } }),
    setPar: useSetParLevels({ mutation: { meta } }),
  }
}
