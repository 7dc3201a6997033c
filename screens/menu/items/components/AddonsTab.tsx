import { BookOpenIcon, PencilIcon, PuzzleIcon, Trash2Icon, TriangleAlertIcon } from 'lucide-react'
import { useMemo } from 'react'
import { useTranslation } from 'react-i18next'
import type { AddonCost, AddonItem, BranchAddonOverride } from '@/app/api/generated/model'
import { can, hasAny, usePermissions } from '@/app/access/use-permissions'
import { useConfirmedAction } from '@/app/components/use-confirmed-action'
import { food_cost_band, margin } from '@/app/core'
import { piastresFromPounds, poundsFromPiastres, useFormat } from '@/app/format'
import { useLocalName } from '@/app/i18n/bilingual-name'
import { foldForSearch } from '@/app/i18n/fold'
import { cn } from '@/app/ui/cn'
import { Switch } from '@/app/ui/switch'
import { moneyText, readableType } from '../menu-forms'
import { useAddonMutations } from '../queries'
import { CardActions } from './CardActions'
import { CardGrid } from './CardGrid'
import { CatalogSearch } from './CatalogSearch'
import { InlineEdit } from './InlineEdit'
import { Paging } from './Paging'

const perPage = 24

const bandColour = {
  good: 'bg-emerald-100 text-emerald-900',
  fair: 'bg-amber-100 text-amber-900',
  poor: 'bg-red-100 text-red-900',
}

export type AddonsTabProps = {
  addons: readonly AddonItem[] | undefined
  costs: readonly AddonCost[] | undefined
  /** The branch in scope's overrides; undefined without a branch. */
  overrides: readonly BranchAddonOverride[] | undefined
  branchId: string | null
  isPending: boolean
  query: string
  type: string
  page: number
  onFilters: (next: { aq?: string; type?: string; apage?: number }) => void
  onEdit: (addon: AddonItem) => void
  onRecipe: (addon: AddonItem) => void
  onAvailability: (addon: AddonItem, on: boolean) => void
}

/** The add-ons of every add-on group, searched and filtered by type on the page. */
export function AddonsTab(props: AddonsTabProps) {
  const { addons, costs, overrides, branchId, isPending, query, type, page, onFilters } = props
  const { t } = useTranslation()
  const view = usePermissions()
  const format = useFormat()
  const localName = useLocalName()
  const writes = useAddonMutations()
  const mayEdit = hasAny(view, ['menu.addons.edit', 'menu.items.edit'])
  const mayRecipe = mayEdit && can(view, 'recipes.read')
  const remove = useConfirmedAction(
    (a: AddonItem) => ({
      title: t('menu.deleteTitle', { name: localName(a) }),
      description: t('menu.addon.deleteBody'),
      confirmLabel: t('menu.delete'),
      destructive: true,
    }),
    (a: AddonItem) => writes.remove.mutateAsync({ id: a.id }),
  )
  const all = useMemo(() => addons ?? [], [addons])
  const types = useMemo(() => [...new Set(all.map((a) => a.addon_type))].sort(), [all])
  const matching = useMemo(() => {
    const q = foldForSearch(query)
    return all.filter(
      (a) =>
        (!type || a.addon_type === type) &&
        (!q || [a.name, localName(a), a.addon_type].some((text) => foldForSearch(text).includes(q))),
    )
  }, [all, query, type, localName])
  const totalPages = Math.max(1, Math.ceil(matching.length / perPage))
  const current = Math.min(page, totalPages)
  const shown = matching.slice((current - 1) * perPage, current * perPage)
  const costOf = new Map((costs ?? []).map((c) => [c.addon_item_id, c] as const))
  const overrideOf = new Map((overrides ?? []).map((o) => [o.addon_item_id, o] as const))

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center gap-2">
        <CatalogSearch
          value={query}
          label={t('menu.addon.search')}
          onSearch={(text) => onFilters({ aq: text, apage: 1 })}
        />
        {types.length > 0 ? (
          <select
            className="h-9 rounded-md border bg-background px-2 text-sm"
            aria-label={t('menu.addon.typeFilter')}
            value={types.includes(type) ? type : ''}
            onChange={(e) => onFilters({ type: e.target.value || undefined, apage: 1 })}
          >
            <option value="">{t('menu.addon.allTypes')}</option>
            {types.map((ty) => (
              <option key={ty} value={ty}>
                {readableType(ty)}
              </option>
            ))}
          </select>
        ) : null}
      </div>
      {branchId === null ? <p className="text-sm text-muted-foreground">{t('menu.selectBranch')}</p> : null}
      <CardGrid
        isPending={isPending}
        empty={all.length === 0 ? t('menu.addon.empty') : shown.length === 0 ? t('menu.noResults') : null}
      >
        {shown.map((a) => {
          const name = localName(a)
          const cost = costOf.get(a.id)
          const o = overrideOf.get(a.id)
          return (
            <article
              key={a.id}
              className="flex flex-col gap-3 rounded-lg border bg-card p-4"
              aria-label={name}
              data-testid="addon-card"
            >
              <header className="flex items-start justify-between gap-2">
                <div className="flex items-center gap-2">
                  <PuzzleIcon aria-hidden className="size-5 text-muted-foreground" />
                  <InlineEdit
                    className="font-medium"
                    value={a.name}
                    display={name}
                    label={t('menu.renameLabel', { name })}
                    disabled={!mayEdit}
                    onCommit={(text) => text && writes.update.mutate({ id: a.id, data: { name: text } })}
                  />
                </div>
                <CardActions
                  name={name}
                  actions={[
                    mayEdit && { label: t('menu.edit'), icon: PencilIcon, onSelect: () => props.onEdit(a) },
                    mayRecipe && {
                      label: t('menu.addon.editRecipe'),
                      icon: BookOpenIcon,
                      onSelect: () => props.onRecipe(a),
                    },
                    mayEdit && {
                      label: t('menu.delete'),
                      icon: Trash2Icon,
                      onSelect: () => void remove(a),
                      destructive: true,
                    },
                  ]}
                />
              </header>
              <dl className="grid grid-cols-2 gap-x-4 gap-y-1 text-sm">
                <dt className="text-muted-foreground">{t('menu.addon.type')}</dt>
                <dd>{readableType(a.addon_type)}</dd>
                <dt className="text-muted-foreground">{t('menu.price')}</dt>
                <dd>
                  <InlineEdit
                    value={String(poundsFromPiastres(a.default_price))}
                    display={format.money(a.default_price)}
                    label={t('menu.priceOf', { name })}
                    disabled={!mayEdit}
                    ltr
                    onCommit={(text) => {
                      if (!moneyText.safeParse(text).success) return
                      const price = piastresFromPounds(Number(text))
                      if (price !== a.default_price) writes.update.mutate({ id: a.id, data: { price } })
                    }}
                  />
                </dd>
                <dt className="text-muted-foreground">{t('menu.active')}</dt>
                <dd>
                  <Switch
                    checked={a.is_active}
                    disabled={!mayEdit}
                    aria-label={t('menu.activeNamed', { name })}
                    onCheckedChange={(on) => writes.update.mutate({ id: a.id, data: { is_active: on } })}
                  />
                </dd>
                {branchId ? (
                  <>
                    <dt className="text-muted-foreground">{t('menu.availableHere')}</dt>
                    <dd>
                      <Switch
                        checked={o?.is_available !== false}
                        disabled={!mayEdit || overrides === undefined}
                        aria-label={t('menu.availableHereNamed', { name })}
                        onCheckedChange={(on) => props.onAvailability(a, on)}
                      />
                    </dd>
                  </>
                ) : null}
              </dl>
              {costs ? (
                <footer className="flex items-center gap-2 border-t pt-2 text-sm" data-testid="cost-line">
                  {!cost ? (
                    <span>—</span>
                  ) : (
                    <>
                      <span>{format.money(cost.cost)}</span>
                      {!cost.cost_missing && food_cost_band(cost.cost, cost.price) ? (
                        <span
                          className={cn(
                            'rounded px-1.5 text-xs font-medium',
                            bandColour[food_cost_band(cost.cost, cost.price)!],
                          )}
                          data-testid="food-cost-chip"
                        >
                          {format.percent(1 - (margin(cost.price, cost.cost) ?? 0))}
                        </span>
                      ) : null}
                      {cost.cost_missing ? (
                        <button
                          type="button"
                          title={t('menu.addCosts')}
                          aria-label={t('menu.addCosts')}
                          onClick={() => props.onRecipe(a)}
                        >
                          <TriangleAlertIcon aria-hidden className="size-4 text-amber-600" />
                        </button>
                      ) : null}
                    </>
                  )}
                </footer>
              ) : null}
            </article>
          )
        })}
      </CardGrid>
      <Paging page={current} totalPages={totalPages} onPage={(p) => onFilters({ apage: p })} />
    </div>
  )
}
