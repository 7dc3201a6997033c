import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import { useGetAddonRecipe } from '@/app/api/generated/menu/menu'
import type { AddonItem, RecipeLineWriteUnit } from '@/app/api/generated/model'
import { notify } from '@/app/components/notify'
import { useLocalName } from '@/app/i18n/bilingual-name'
import { useIngredientPicker } from '@/app/inventory/ingredient-picker'
import { Button } from '@/app/ui/button'
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '@/app/ui/dialog'
import { Skeleton } from '@/app/ui/skeleton'
import { ONE_SIZE } from '../menu-forms'
import { useMenuDialogMutations } from '../queries'
import type { RecipeRow } from '../rules'
import { RecipeBuilder } from './RecipeBuilder'

export type AddonRecipeDialogProps = {
  orgId: string
  addon: AddonItem
  showCosts: boolean
  onClose: () => void
}

/** What an add-on draws from stock when a customer picks it, with its cost against its price. */
export function AddonRecipeDialog({ orgId, addon, showCosts, onClose }: AddonRecipeDialogProps) {
  const { t } = useTranslation()
  const localName = useLocalName()
  const recipe = useGetAddonRecipe(addon.id)
  const picker = useIngredientPicker(orgId)
  return (
    <Dialog open onOpenChange={(open) => (open ? undefined : onClose())}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-2xl">
        <DialogHeader>
          <DialogTitle>{t('menu.addon.recipeTitle')}</DialogTitle>
          <DialogDescription>
            {localName(addon)} — {t('menu.addon.recipeDescription')}
          </DialogDescription>
        </DialogHeader>
        {recipe.data && !picker.isPending ? (
          <AddonRecipeForm
            addon={addon}
            start={recipe.data.lines.map((l) => ({
              size_label: ONE_SIZE,
              ingredient_id: l.org_ingredient_id ?? l.ingredient_id,
              name: l.ingredient_name ?? '',
              unit: l.unit,
              quantity: l.usable_quantity ?? l.quantity_used ?? 0,
            }))}
            picker={picker}
            showCosts={showCosts}
            onDone={onClose}
          />
        ) : recipe.error ? (
          <p className="text-sm text-destructive">{t('common.errorTitle')}</p>
        ) : (
          <Skeleton className="h-40 w-full" />
        )}
      </DialogContent>
    </Dialog>
  )
}

function AddonRecipeForm({
  addon,
  start,
  picker,
  showCosts,
  onDone,
}: {
  addon: AddonItem
  start: RecipeRow[]
  picker: ReturnType<typeof useIngredientPicker>
  showCosts: boolean
  onDone: () => void
}) {
  const { t } = useTranslation()
  const [rows, setRows] = useState(start)
  const [dirty, setDirty] = useState(false)
  const m = useMenuDialogMutations('')
  async function save() {
    try {
      await m.putAddonRecipe.mutateAsync({
        id: addon.id,
        data: rows
          .filter((r) => r.ingredient_id && r.quantity > 0)
          .map((r) => ({
            ingredient_id: r.ingredient_id,
            quantity: r.quantity,
            unit: r.unit as RecipeLineWriteUnit,
          })),
      })
      notify.success(t('menu.recipe.saved'))
      onDone()
    } catch {
      // Shown once by the mutation cache; the rows stay.
    }
  }
  return (
    <div className="flex flex-col gap-4">
      <RecipeBuilder
        sizes={[{ label: ONE_SIZE, price: addon.default_price }]}
        rows={rows}
        onChange={(next) => {
          setRows(next)
          setDirty(true)
        }}
        picker={picker}
        showCosts={showCosts}
      />
      <div className="flex items-center justify-end gap-2 border-t pt-4">
        {dirty ? <span className="text-sm text-muted-foreground">{t('menu.recipe.unsaved')}</span> : null}
        <Button type="button" variant="outline" onClick={onDone}>
          {t('common.cancel')}
        </Button>
        <Button type="button" disabled={!dirty} busy={m.putAddonRecipe.isPending} onClick={() => void save()}>
          {t('menu.recipe.save')}
        </Button>
      </div>
    </div>
  )
}
