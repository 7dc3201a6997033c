// The menu screen's reads and writes over the generated client. Every write can change any cached answer under the
// menu's prefixes (the catalogue page, one item, the categories, add-ons and branch overrides, the costs).
import {
  useCreateMenuCategory,
  useCreateMenuItem,
  useCreateModifierOption,
  useDeleteMenuCategory,
  useDeleteMenuItem,
  useDeleteMenuPriceOverride,
  useDeleteModifierOption,
  useDuplicateMenuItem,
  useOrderMenuCategories,
  usePutMenuItemModifierGroups,
  usePutMenuItemSizeRecipe,
  usePutMenuItemSizes,
  usePutMenuPriceOverride,
  usePutModifierOptionRecipe,
  useUpdateMenuCategory,
  useUpdateMenuItem,
  useUpdateModifierOption,
  useUploadMenuItemImage,
} from '@/app/api/generated/menu/menu'

export const menuInvalidates = [
  '/menu-items',
  '/categories',
  '/addon-items',
  '/branch-menu-overrides',
  '/branch-addon-overrides',
  '/catalog',
  '/costing',
]

/** A dialog's writes also change recipes and what the inventory screens show as used. */
export const menuDialogInvalidates = [...menuInvalidates, '/modifier-groups', '/recipes', '/inventory']

const saved = { invalidates: menuInvalidates, successKey: 'menu.saved' }

export function useMenuItemMutations() {
  return {
    update: useUpdateMenuItem({ mutation: { meta: saved } }),
    // The copy is made inactive in the same request, so it never reaches the tills unreviewed.
    duplicate: useDuplicateMenuItem({ mutation: { meta: { invalidates: menuInvalidates } } }),
    remove: useDeleteMenuItem({ mutation: { meta: saved } }),
  }
}

export function useAddonMutations() {
  return {
    update: useUpdateModifierOption({ mutation: { meta: saved } }),
    remove: useDeleteModifierOption({ mutation: { meta: saved } }),
  }
}

export function useCategoryMutations() {
  return {
    update: useUpdateMenuCategory({ mutation: { meta: saved } }),
    remove: useDeleteMenuCategory({ mutation: { meta: saved } }),
    order: useOrderMenuCategories({ mutation: { meta: saved } }),
  }
}

/** The branch availability switches: one override per size or add-on at the branch in scope. */
export function useAvailabilityMutations() {
  const meta = { invalidates: menuInvalidates }
  return {
    put: usePutMenuPriceOverride({ mutation: { meta } }),
    remove: useDeleteMenuPriceOverride({ mutation: { meta } }),
  }
}

/**
 * The dialogs' writes. A dialog says "Changes saved" once every step is done; a step's failure is shown by the
 * mutation cache. `createKey` goes with every attempt of one create as its Idempotency-Key.
 */
export function useMenuDialogMutations(createKey: string) {
  const meta = { invalidates: menuDialogInvalidates }
  const once = { headers: { 'Idempotency-Key': createKey } }
  return {
    createItem: useCreateMenuItem({ mutation: { meta }, request: once }),
    updateItem: useUpdateMenuItem({ mutation: { meta } }),
    putSizes: usePutMenuItemSizes({ mutation: { meta } }),
    putRecipe: usePutMenuItemSizeRecipe({ mutation: { meta } }),
    putGroups: usePutMenuItemModifierGroups({ mutation: { meta } }),
    createCategory: useCreateMenuCategory({ mutation: { meta }, request: once }),
    updateCategory: useUpdateMenuCategory({ mutation: { meta } }),
    createAddon: useCreateModifierOption({ mutation: { meta }, request: once }),
    updateAddon: useUpdateModifierOption({ mutation: { meta } }),
    putAddonRecipe: usePutModifierOptionRecipe({ mutation: { meta } }),
    uploadImage: useUploadMenuItemImage({ mutation: { meta } }),
  }
}
