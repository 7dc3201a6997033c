// The menu screen's reads and writes over the generated client. Every write can change any cached answer under the
// menu's prefixes (the catalogue page, one item, the categories, add-ons and branch overrides, the costs).
import { useDeleteMenuItem, useDuplicateMenuItem, useUpdateMenuItem } from '@/app/api/generated/menu/menu'

export const menuInvalidates = [
  '/menu-items',
  '/categories',
  '/addon-items',
  '/branch-menu-overrides',
  '/branch-addon-overrides',
  '/catalog',
  '/costing',
]

export function useMenuItemMutations() {
  return {
    update: useUpdateMenuItem({
      mutation: { meta: { invalidates: menuInvalidates, successKey: 'menu.saved' } },
    }),
    // The copy is made inactive in the same request, so it never reaches the tills unreviewed.
    duplicate: useDuplicateMenuItem({ mutation: { meta: { invalidates: menuInvalidates } } }),
    remove: useDeleteMenuItem({
      mutation: { meta: { invalidates: menuInvalidates, successKey: 'menu.saved' } },
    }),
  }
}
