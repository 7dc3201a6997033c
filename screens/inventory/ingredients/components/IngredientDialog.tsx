import { useQuery } from '@tanstack/react-query'
import { useTranslation } from 'react-i18next'
import type { Ingredient } from '@/app/api/generated/model'
import { RecordDialog } from '@/app/components/record-dialog'
import { usePlaces } from '@/app/scope/scope-data'
import { Skeleton } from '@/app/ui/skeleton'
import { newIngredientValues, valuesFromIngredient } from '../ingredient-form'
import { categoriesQueryOptions, suppliersQueryOptions } from '../queries'
import { IngredientForm } from './IngredientForm'

export type IngredientDialogProps = {
  /** The `edit` search parameter: "new" or an ingredient's id. */
  edit: string
  orgId: string
  rows: readonly Ingredient[] | undefined
  onClose: () => void
}

export function IngredientDialog({ edit, orgId, rows, onClose }: IngredientDialogProps) {
  const { t } = useTranslation()
  const creating = edit === 'new'
  const fromList = creating ? undefined : rows?.find((r) => r.id === edit)
  const categories = useQuery(categoriesQueryOptions(orgId))
  const suppliers = useQuery(suppliersQueryOptions(orgId))
  const places = usePlaces(orgId)
  const ready = categories.data && suppliers.data && places.data
  // Reorder levels are asked of the active branches (warehouses restock from their own counts).
  const branches = (places.data ?? []).filter((b) => b.is_active && b.kind === 'branch')

  return (
    <RecordDialog
      title={t(creating ? 'inventory.form.newTitle' : 'inventory.form.editTitle')}
      record={
        creating
          ? undefined
          : { fromList, read: { data: undefined, isPending: rows === undefined, error: undefined } }
      }
      onClose={onClose}
    >
      {(record) =>
        ready ? (
          <IngredientForm
            key={edit}
            orgId={orgId}
            initial={
              record
                ? valuesFromIngredient(record)
                : newIngredientValues(
                    categories.data,
                    branches.map((b) => b.id),
                  )
            }
            original={record}
            categories={categories.data}
            suppliers={suppliers.data}
            branches={branches}
            onDone={onClose}
          />
        ) : (
          <Skeleton className="h-64 w-full" />
        )
      }
    </RecordDialog>
  )
}
