import { useQuery } from '@tanstack/react-query'
import { CheckIcon, PencilIcon, Trash2Icon, XIcon } from 'lucide-react'
import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import type { InventoryCategory } from '@/app/api/generated/model'
import { can, usePermissions } from '@/app/access/use-permissions'
import { ErrorState } from '@/app/components/error-state'
import { Button } from '@/app/ui/button'
import { InlineTextField } from '@/app/ui/form'
import { Skeleton } from '@/app/ui/skeleton'
import { Switch } from '@/app/ui/switch'
import { categoriesQueryOptions, useSettingsMutations } from '../queries'
import { DeleteCategoryDialog } from './DeleteCategoryDialog'

/** By sort order, then by name. */
export function sortedCategories(rows: readonly InventoryCategory[]): InventoryCategory[] {
  return [...rows].sort((a, b) => a.sort_order - b.sort_order || a.name.localeCompare(b.name))
}

export function CategoriesSection({ orgId }: { orgId: string }) {
  const { t } = useTranslation()
  const categories = useQuery(categoriesQueryOptions(orgId))
  const { createCategory } = useSettingsMutations()
  const mayAdjust = can(usePermissions(), 'inventory.adjust')
  const [name, setName] = useState('')
  const [deleting, setDeleting] = useState<InventoryCategory | null>(null)

  async function handleAdd() {
    if (!name.trim()) return
    try {
      await createCategory.mutateAsync({ org: orgId, data: { name: name.trim() } })
      setName('')
    } catch {
      // Shown once by the mutation cache; what was typed stays.
    }
  }

  let body
  if (categories.isPending) body = <Skeleton className="h-32 w-full" />
  else if (categories.error)
    body = (
      <ErrorState title={t('inventory.settings.categoriesError')} onRetry={() => void categories.refetch()} />
    )
  else if (categories.data.length === 0)
    body = <p className="text-sm text-muted-foreground">{t('inventory.settings.categoriesEmpty')}</p>
  else
    body = (
      <ul className="divide-y divide-border rounded-md border border-border">
        {sortedCategories(categories.data).map((c) => (
          <CategoryRow
            key={c.id}
            orgId={orgId}
            category={c}
            mayAdjust={mayAdjust}
            onDelete={() => setDeleting(c)}
          />
        ))}
      </ul>
    )

  return (
    <section className="flex flex-col gap-3 rounded-lg border border-border p-4">
      <h2 className="text-base font-semibold">{t('inventory.settings.categoriesTitle')}</h2>
      <p className="text-sm text-muted-foreground">{t('inventory.settings.categoriesText')}</p>
      {body}
      {mayAdjust ? (
        <form
          className="flex items-end gap-3"
          onSubmit={(e) => {
            e.preventDefault()
            void handleAdd()
          }}
        >
          <InlineTextField
            label={t('inventory.settings.categoryName')}
            value={name}
            onValueChange={setName}
            className="flex-1"
          />
          <Button type="submit" disabled={!name.trim() || createCategory.isPending}>
            {t('inventory.settings.add')}
          </Button>
        </form>
      ) : null}
      {deleting && categories.data ? (
        <DeleteCategoryDialog
          orgId={orgId}
          category={deleting}
          others={sortedCategories(categories.data).filter((c) => c.id !== deleting.id)}
          onClose={() => setDeleting(null)}
        />
      ) : null}
    </section>
  )
}

type CategoryRowProps = {
  orgId: string
  category: InventoryCategory
  mayAdjust: boolean
  onDelete: () => void
}

function CategoryRow({ orgId, category, mayAdjust, onDelete }: CategoryRowProps) {
  const { t } = useTranslation()
  const { updateCategory } = useSettingsMutations()
  const [editing, setEditing] = useState<string | null>(null)
  const isDefault = category.slug === 'general'

  async function handleRename() {
    const next = editing?.trim()
    if (!next) return
    try {
      await updateCategory.mutateAsync({ org: orgId, category: category.id, data: { name: next } })
      setEditing(null)
    } catch {
      // Shown once by the mutation cache; what was typed stays.
    }
  }

  return (
    <li className="flex flex-wrap items-center gap-3 px-3 py-2">
      {editing !== null ? (
        <form
          className="flex flex-1 items-end gap-2"
          onSubmit={(e) => {
            e.preventDefault()
            void handleRename()
          }}
          onKeyDown={(e) => {
            if (e.key === 'Escape') setEditing(null)
          }}
        >
          <InlineTextField
            label={t('inventory.settings.categoryName')}
            value={editing}
            onValueChange={setEditing}
            autoFocus
            className="flex-1"
          />
          <Button
            type="submit"
            size="icon"
            variant="ghost"
            aria-label={t('inventory.settings.saveName')}
            disabled={!editing.trim()}
          >
            <CheckIcon aria-hidden />
          </Button>
          <Button
            type="button"
            size="icon"
            variant="ghost"
            aria-label={t('inventory.settings.cancelRename')}
            onClick={() => setEditing(null)}
          >
            <XIcon aria-hidden />
          </Button>
        </form>
      ) : (
        <div className="flex min-w-0 flex-1 flex-wrap items-center gap-2">
          <bdi className="font-medium">{category.name}</bdi>
          <code dir="ltr" className="rounded bg-muted px-1.5 py-0.5 text-xs">
            {category.slug}
          </code>
          <span className="text-xs text-muted-foreground">
            {t('inventory.settings.count', { count: category.ingredient_count })}
          </span>
          {isDefault ? (
            <span className="rounded-full bg-secondary px-2 py-0.5 text-xs">
              {t('inventory.settings.default')}
            </span>
          ) : null}
        </div>
      )}
      {category.is_packaging !== null ? (
        <label className="flex items-center gap-2 text-sm">
          <Switch
            checked={category.is_packaging}
            disabled={!mayAdjust || updateCategory.isPending}
            aria-label={`${t('inventory.settings.packaging')} · ${category.name}`}
            onCheckedChange={(next) =>
              void updateCategory
                .mutateAsync({ org: orgId, category: category.id, data: { is_packaging: next } })
                .catch(() => {})
            }
          />
          {t('inventory.settings.packaging')}
        </label>
      ) : null}
      {mayAdjust && editing === null ? (
        <div className="flex gap-1">
          <Button
            variant="ghost"
            size="icon"
            aria-label={t('inventory.settings.rename', { name: category.name })}
            onClick={() => setEditing(category.name)}
          >
            <PencilIcon aria-hidden />
          </Button>
          {isDefault ? null : (
            <Button
              variant="ghost"
              size="icon"
              aria-label={t('inventory.settings.delete', { name: category.name })}
              onClick={onDelete}
            >
              <Trash2Icon aria-hidden className="text-destructive" />
            </Button>
          )}
        </div>
      ) : null}
    </li>
  )
}
