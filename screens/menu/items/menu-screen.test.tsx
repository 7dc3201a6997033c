import { screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it } from 'vitest'
import { viewFromCatalogue } from '@/app/access/catalogue-view'
import { publishPermissionView, SIGNED_OUT_VIEW, type PermissionView } from '@/app/access/use-permissions'
import type { AddonItem, CatalogRow, MenuCategory, ModifierGroup } from '@/app/api/generated/model'
import { clearRememberedFilters } from '@/app/routes/list-filters'
import { renderApp, TEST_OWNER } from '@/app/test-utils'

const org = TEST_OWNER.org_id!
const category = (id: string, name: string, sort: number): MenuCategory => ({
  id,
  org_id: org,
  name,
  is_active: true,
  sort,
})
const hot = category('c1', 'Hot coffee', 0)
const tea = category('c2', 'Tea', 1)
const bakery = category('c3', 'Bakery', 2)
const latte: CatalogRow = {
  id: 'i1',
  org_id: org,
  kind: 'item',
  name: 'Latte',
  base_price: 5500,
  category_id: 'c1',
  is_active: true,
  sku_costs: [],
}
const oat: AddonItem = {
  id: 'a1',
  group_id: 'g1',
  name: 'Oat milk',
  addon_type: 'milk_type',
  default_price: 1500,
  is_active: true,
}
const milk: ModifierGroup = {
  id: 'g1',
  name: 'Milk',
  legacy_addon_type: 'milk_type',
  is_active: true,
  options: [oat],
}

const routes = {
  'GET /costing/catalog': { status: 200, data: { data: [latte], total: 1, total_pages: 1 } },
  'GET /categories': { status: 200, data: [bakery, hot, tea] },
  'GET /addon-items': { status: 200, data: [oat] },
  'GET /costing/addon-items': { status: 200, data: [] },
  'GET /modifier-groups': { status: 200, data: [milk] },
  'GET /inventory/orgs/*': { status: 200, data: [] },
}

function holding(...permissions: string[]): PermissionView {
  return { ...viewFromCatalogue('org_admin'), owner: false, permissions: new Set(permissions) }
}

describe('menu screen', { timeout: 30_000 }, () => {
  afterEach(() => {
    clearRememberedFilters()
    publishPermissionView(SIGNED_OUT_VIEW)
  })

  it('offers someone who may only look no way to change the menu', async () => {
    publishPermissionView(holding('menu.items.read', 'menu.categories.read', 'menu.addons.read'))
    await renderApp('/menu/items', { routes })
    const card = await screen.findByRole('article', { name: 'Latte' })
    expect(within(card).getByRole('switch', { name: 'Latte active' })).toBeDisabled()
    expect(within(card).getByRole('combobox', { name: 'Category of Latte' })).toBeDisabled()
    expect(within(card).queryByRole('button', { name: 'Actions for Latte' })).not.toBeInTheDocument()
    expect(screen.queryByRole('button', { name: 'New item' })).not.toBeInTheDocument()
    expect(screen.queryByRole('button', { name: 'Paste rows' })).not.toBeInTheDocument()
    // Without recipes.read there is no recipe filter and no cost line.
    expect(screen.queryByRole('combobox', { name: 'Recipe filter' })).not.toBeInTheDocument()

    await userEvent.click(screen.getByRole('tab', { name: 'Categories' }))
    await screen.findByRole('article', { name: 'Tea' })
    expect(screen.queryByRole('button', { name: 'Reorder' })).not.toBeInTheDocument()
    expect(screen.queryByRole('button', { name: 'New category' })).not.toBeInTheDocument()

    await userEvent.click(screen.getByRole('tab', { name: 'Add-ons' }))
    const addon = await screen.findByRole('article', { name: 'Oat milk' })
    expect(within(addon).queryByRole('button', { name: 'Actions for Oat milk' })).not.toBeInTheDocument()
    expect(within(addon).queryByRole('button', { name: 'Price of Oat milk' })).not.toBeInTheDocument()
  })

  it('hides the add-ons tab from someone who may not read add-ons', async () => {
    publishPermissionView(holding('menu.items.read', 'menu.categories.read'))
    await renderApp('/menu/items', { routes })
    await screen.findByRole('article', { name: 'Latte' })
    expect(screen.queryByRole('tab', { name: 'Add-ons' })).not.toBeInTheDocument()
    expect(screen.getByRole('tab', { name: 'Categories' })).toBeInTheDocument()
  })

  it('sends every category in the new order after a move', async () => {
    publishPermissionView(holding('menu.items.read', 'menu.categories.read', 'menu.categories.edit'))
    const { requests } = await renderApp('/menu/items?tab=categories', {
      routes: { ...routes, 'PUT /categories/order': { status: 204, data: null } },
    })
    await userEvent.click(await screen.findByRole('button', { name: 'Reorder' }))
    // Till order, not the order the service listed them in.
    const rows = screen.getAllByTestId('reorder-row').map((r) => r.textContent)
    expect(rows).toEqual(['Hot coffee', 'Tea', 'Bakery'])
    expect(screen.getByRole('button', { name: 'Move Hot coffee up' })).toBeDisabled()
    await userEvent.click(screen.getByRole('button', { name: 'Move Bakery up' }))
    await waitFor(() => expect(requests.filter((r) => r.url === '/categories/order')).toHaveLength(1))
    const put = requests.find((r) => r.url === '/categories/order')!
    expect(JSON.parse(String(put.data))).toEqual({ org_id: org, ordered_ids: ['c1', 'c3', 'c2'] })
  })

  it('creates an add-on in its group, the price typed in pounds sent in piastres', async () => {
    publishPermissionView(holding('menu.items.read', 'menu.addons.read', 'menu.addons.edit'))
    const { requests } = await renderApp('/menu/items?tab=addons&edit=new', {
      routes: {
        ...routes,
        'POST /modifier-groups/g1/options': { status: 201, data: { ...oat, id: 'a2', name: 'Soy milk' } },
      },
    })
    const dialog = await screen.findByRole('dialog', { name: 'New add-on' })
    await userEvent.type(within(dialog).getByLabelText('Name'), 'Soy milk')
    const price = within(dialog).getByLabelText('Default price (EGP)')
    await userEvent.clear(price)
    await userEvent.type(price, '1.234')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    expect(await within(dialog).findByText(/at most two decimals/)).toBeInTheDocument()
    await userEvent.clear(price)
    await userEvent.type(price, '12.5')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument())
    const post = requests.find((r) => r.method === 'POST')!
    expect(post.url).toBe('/modifier-groups/g1/options')
    expect(JSON.parse(String(post.data))).toEqual({
      name: 'Soy milk',
      name_translations: {},
      price: 1250,
      is_active: true,
    })
  })
})
