import { useQueryClient } from '@tanstack/react-query'
import { PlusIcon } from 'lucide-react'
import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import {
  getGetMenuItemQueryOptions,
  getGetMenuItemStudioQueryOptions,
  useListAddonCosts,
  useListAddonItems,
  useListBranchAddonOverrides,
  useListMenuCategories,
  useListModifierGroups,
} from '@/app/api/generated/menu/menu'
import type { AddonItem, MenuCategory } from '@/app/api/generated/model'
import { can, hasAny, usePermissions } from '@/app/access/use-permissions'
import { PageHeader } from '@/app/components/page-header'
import { useDialogParam, useScreenSearch } from '@/app/routes/list-filters'
import { useActiveOrgId } from '@/app/scope/scope-data'
import { useScope } from '@/app/scope/use-scope'
import { Button } from '@/app/ui/button'
import { menuItemsFilters } from '@/screens/menu/routes'
import { AddonDialog } from './components/AddonDialog'
import { AddonRecipeDialog } from './components/AddonRecipeDialog'
import { AddonsTab } from './components/AddonsTab'
import { CategoriesTab } from './components/CategoriesTab'
import { CategoryDialog } from './components/CategoryDialog'
import { ItemDialog } from './components/ItemDialog'
import { ItemsTab } from './components/ItemsTab'
import { useAvailabilityMutations } from './queries'
import { availabilityStep } from './rules'

type Tab = 'items' | 'addons' | 'categories'

/**
 * The menu the tills sell: items, add-ons and categories as card grids edited in place. The `edit` parameter opens
 * the tab's dialog ("new" or a record's id); `recipe` on the add-ons tab is the list's filter, so an add-on's recipe
 * dialog opens in place.
 */
export function MenuItems() {
  const { t } = useTranslation()
  const orgId = useActiveOrgId()!
  const { branchId } = useScope()
  const view = usePermissions()
  const queryClient = useQueryClient()
  const filters = useScreenSearch(menuItemsFilters)
  const dialog = useDialogParam('edit')
  const tab = filters.values.tab as Tab
  const seesAddons = can(view, 'menu.addons.read')
  const seesCosts = can(view, 'recipes.read')
  const categories = useListMenuCategories({ org_id: orgId })
  const addons = useListAddonItems({ org_id: orgId }, { query: { enabled: seesAddons && tab === 'addons' } })
  const addonCosts = useListAddonCosts(
    { org_id: orgId },
    { query: { enabled: seesCosts && tab === 'addons', staleTime: 60_000 } },
  )
  const addonOverrides = useListBranchAddonOverrides(
    { branch_id: branchId ?? '' },
    { query: { enabled: branchId !== null && seesAddons && tab === 'addons' } },
  )
  const groups = useListModifierGroups(
    { org_id: orgId },
    { query: { enabled: seesAddons && tab === 'addons' } },
  )
  const availability = useAvailabilityMutations()
  const [recipeFor, setRecipeFor] = useState<AddonItem | null>(null)

  const mayCreate = {
    items: can(view, 'menu.items.create'),
    addons: hasAny(view, ['menu.addons.edit', 'menu.items.edit']),
    categories: can(view, 'menu.categories.create'),
  }[tab]
  const mayEdit = {
    items: can(view, 'menu.items.edit'),
    addons: hasAny(view, ['menu.addons.edit', 'menu.items.edit']),
    categories: can(view, 'menu.categories.edit'),
  }[tab]
  const newLabel = { items: 'menu.item.new', addons: 'menu.addon.new', categories: 'menu.categoryForm.new' }[
    tab
  ]

  const tabs = [
    { value: 'items', label: t('menu.tabs.items') },
    ...(seesAddons ? [{ value: 'addons', label: t('menu.tabs.addons') }] : []),
    ...(can(view, 'menu.categories.read') ? [{ value: 'categories', label: t('menu.tabs.categories') }] : []),
  ]

  async function setAddonAvailable(addon: AddonItem, on: boolean) {
    if (!branchId) return
    const o = addonOverrides.data?.find((x) => x.addon_item_id === addon.id)
    const step = availabilityStep(o, on, false)
    const key = {
      scope: 'branch' as const,
      branch_id: branchId,
      target_type: 'modifier_option' as const,
      target_id: addon.id,
    }
    if (step.kind === 'delete') await availability.remove.mutateAsync({ data: key })
    else if (step.kind === 'put')
      await availability.put.mutateAsync({
        data: { ...key, price: step.price, is_available: step.is_available },
      })
  }

  const editing = dialog.value
  const categoryList: readonly MenuCategory[] = categories.data ?? []
  const editedCategory =
    tab === 'categories' && editing && editing !== 'new'
      ? categoryList.find((c) => c.id === editing)
      : undefined
  const addonGroups = (groups.data ?? []).filter((g) => g.legacy_addon_type)
  const editedAddon =
    tab === 'addons' && editing && editing !== 'new' ? addons.data?.find((a) => a.id === editing) : undefined

  return (
    <div className="mx-auto flex w-full max-w-6xl flex-col gap-6">
      <PageHeader
        title={t('menu.title')}
        subtitle={t('menu.subtitle')}
        tabs={tabs}
        activeTab={tab}
        onTabChange={(next) => filters.set({ tab: next as Tab })}
        actions={
          mayCreate ? (
            <Button onClick={() => dialog.open('new')}>
              <PlusIcon aria-hidden />
              {t(newLabel)}
            </Button>
          ) : null
        }
      />
      {tab === 'items' ? (
        <ItemsTab
          orgId={orgId}
          branchId={branchId}
          categories={categoryList}
          filters={filters}
          onEdit={(id) => dialog.open(id)}
          onHover={(id) => {
            void queryClient.prefetchQuery(getGetMenuItemQueryOptions(id))
            void queryClient.prefetchQuery(getGetMenuItemStudioQueryOptions(id))
          }}
        />
      ) : null}
      {tab === 'addons' && seesAddons ? (
        <AddonsTab
          addons={addons.data}
          costs={seesCosts ? addonCosts.data : undefined}
          overrides={branchId ? addonOverrides.data : undefined}
          branchId={branchId}
          isPending={addons.isPending}
          query={String(filters.values.aq ?? '')}
          type={String(filters.values.type ?? '')}
          page={Number(filters.values.apage ?? 1)}
          onFilters={(next) => filters.set(next)}
          onEdit={(a) => dialog.open(a.id)}
          onRecipe={(a) => setRecipeFor(a)}
          onAvailability={(a, on) => void setAddonAvailable(a, on).catch(() => undefined)}
        />
      ) : null}
      {tab === 'categories' ? (
        <CategoriesTab
          categories={categories.data}
          isPending={categories.isPending}
          query={String(filters.values.cq ?? '')}
          onQuery={(text) => filters.set({ cq: text })}
          onEdit={(c) => dialog.open(c.id)}
        />
      ) : null}

      {editing && tab === 'items' && (editing === 'new' ? mayCreate : mayEdit) ? (
        <ItemDialog
          orgId={orgId}
          edit={editing}
          categories={categoryList}
          categoryId={String(filters.values.cat ?? '')}
          onClose={dialog.close}
        />
      ) : null}
      {editing && tab === 'categories' && (editing === 'new' ? mayCreate : mayEdit && editedCategory) ? (
        <CategoryDialog orgId={orgId} category={editedCategory} onClose={dialog.close} />
      ) : null}
      {editing &&
      tab === 'addons' &&
      groups.data &&
      (editing === 'new' ? mayCreate : mayEdit && editedAddon) ? (
        <AddonDialog addon={editedAddon} groups={addonGroups} onClose={dialog.close} />
      ) : null}
      {recipeFor ? (
        <AddonRecipeDialog
          orgId={orgId}
          addon={recipeFor}
          showCosts={seesCosts}
          onClose={() => setRecipeFor(null)}
        />
      ) : null}
    </div>
  )
}
