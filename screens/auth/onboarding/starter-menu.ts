import { createMenuCategory, createMenuItem, putMenuItemSizes } from '@/app/api/generated/menu/menu'

// The café menu a new business can start from, so its first screens are not blank: names in English and Arabic,
// prices in piastres. It is written through the menu's own operations, like items an owner adds by hand.
type StarterItem = { name: string; ar: string; sizes: { label: string; price: number }[] }
type StarterCategory = { name: string; ar: string; items: StarterItem[] }

const cup = (small: number, large: number) => [
  { label: 'S', price: small },
  { label: 'L', price: large },
]
const one = (price: number) => [{ label: 'Regular', price }]

export const CAFE_STARTER: StarterCategory[] = [
  {
    name: 'Hot coffee',
    ar: 'قهوة ساخنة',
    items: [
      {
        name: 'Espresso',
        ar: 'إسبريسو',
        sizes: [
          { label: 'Single', price: 4500 },
          { label: 'Double', price: 6000 },
        ],
      },
      { name: 'Americano', ar: 'أمريكانو', sizes: cup(5000, 6500) },
      { name: 'Cappuccino', ar: 'كابتشينو', sizes: cup(6500, 8000) },
      { name: 'Latte', ar: 'لاتيه', sizes: cup(6500, 8000) },
      {
        name: 'Turkish coffee',
        ar: 'قهوة تركي',
        sizes: [
          { label: 'Single', price: 3500 },
          { label: 'Double', price: 5000 },
        ],
      },
    ],
  },
  {
    name: 'Iced coffee',
    ar: 'قهوة مثلجة',
    items: [
      { name: 'Iced latte', ar: 'آيس لاتيه', sizes: cup(7500, 9000) },
      { name: 'Iced americano', ar: 'آيس أمريكانو', sizes: cup(6000, 7500) },
      { name: 'Spanish latte', ar: 'سبانش لاتيه', sizes: cup(8500, 10000) },
    ],
  },
  {
    name: 'Tea',
    ar: 'شاي',
    items: [
      { name: 'Black tea', ar: 'شاي أسود', sizes: one(2500) },
      { name: 'Mint tea', ar: 'شاي بالنعناع', sizes: one(3000) },
      { name: 'Green tea', ar: 'شاي أخضر', sizes: one(3500) },
    ],
  },
  {
    name: 'Pastries',
    ar: 'مخبوزات',
    items: [
      { name: 'Butter croissant', ar: 'كرواسون بالزبدة', sizes: one(4500) },
      { name: 'Chocolate croissant', ar: 'كرواسون بالشوكولاتة', sizes: one(5500) },
      { name: 'Cinnamon roll', ar: 'سينابون', sizes: one(6000) },
    ],
  },
]

/** Writes the starter menu for the organisation; answers how many items it made. */
export async function addStarterMenu(
  orgId: string,
  starter: StarterCategory[] = CAFE_STARTER,
): Promise<number> {
  let made = 0
  for (const category of starter) {
    const c = await createMenuCategory({
      org_id: orgId,
      name: category.name,
      name_translations: { ar: category.ar },
    })
    for (const item of category.items) {
      const created = await createMenuItem({
        org_id: orgId,
        name: item.name,
        name_translations: { ar: item.ar },
        category_id: c.id,
        base_price: item.sizes[0]?.price ?? 0,
        is_active: true,
      })
      await putMenuItemSizes(created.id, { sizes: item.sizes.map((s, sort) => ({ ...s, sort })) })
      made += 1
    }
  }
  return made
}
