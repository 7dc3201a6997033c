import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import type { InventoryCategory } from '@/app/api/generated/model'
import { Button } from '@/app/ui/button'
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from '@/app/ui/dialog'
import { useSettingsMutations } from '../queries'

export type DeleteCategoryDialogProps = {
  orgId: string
  category: InventoryCategory
  /** Where its ingredients may move. */
  others: readonly InventoryCategory[]
  onClose: () => void
}

/** Deleting a category that has ingredients needs a category to move them to. */
export function DeleteCategoryDialog({ orgId, category, others, onClose }: DeleteCategoryDialogProps) {
  const { t } = useTranslation()
  const { deleteCategory } = useSettingsMutations()
  const [target, setTarget] = useState('')
  const used = category.ingredient_count > 0

  async function handleDelete() {
    try {
      await deleteCategory.mutateAsync({
        org: orgId,
        category: category.id,
        params: used ? { reassign_to: target } : undefined,
      })
      onClose()
    } catch {
      // Shown once by the mutation cache; what was typed stays.
    }
  }

  return (
    <Dialog open onOpenChange={(open) => (open ? undefined : onClose())}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>{t('inventory.settings.deleteTitle', { name: category.name })}</DialogTitle>
          <DialogDescription>
            {used
              ? t('inventory.settings.deleteUsed', { count: category.ingredient_count })
              : t('inventory.settings.deleteEmpty')}{' '}
            {t('inventory.settings.deleteNote')}
          </DialogDescription>
        </DialogHeader>
        {used ? (
          <label className="flex flex-col gap-1.5 text-sm font-medium">
            {t('inventory.settings.moveTo')}
            <select
              className="h-9 rounded-md border border-border bg-background px-3 text-sm"
              value={target}
              onChange={(e) => setTarget(e.target.value)}
            >
              <option value="">{t('inventory.settings.chooseCategory')}</option>
              {others.map((c) => (
                <option key={c.id} value={c.id}>
                  {c.name}
                </option>
              ))}
            </select>
          </label>
        ) : null}
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            {t('common.cancel')}
          </Button>
          <Button
            variant="destructive"
            disabled={(used && !target) || deleteCategory.isPending}
            onClick={() => void handleDelete()}
          >
            {t('inventory.settings.deleteConfirm')}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
