// The shared ingredient picker loader: the organisation's catalogue read once (the cached catalogue answer every
// inventory and recipe screen shares), as a map by id and as picker options of the active ingredients.
import { useMemo } from 'react'
import { getListIngredientsQueryOptions, useListIngredients } from '@/app/api/generated/inventory/inventory'
import type { Ingredient } from '@/app/api/generated/model'
import { unitLabel } from '@/app/format'

export type IngredientOption = {
  value: string
  label: string
  /** The unit's label. */
  hint: string
  /** Matched by the search box beside the label. */
  keywords: string[]
}

export const catalogQueryOptions = (orgId: string) => getListIngredientsQueryOptions(orgId)

/** Every active ingredient as a picker option, in catalogue order. */
export function pickerOptions(catalog: readonly Ingredient[]): IngredientOption[] {
  return catalog
    .filter((i) => i.is_active)
    .map((i) => ({
      value: i.id,
      label: i.name,
      hint: unitLabel(i.unit),
      keywords: i.category_name ? [i.category_name] : [],
    }))
}

export function useIngredientPicker(orgId: string | null) {
  const read = useListIngredients(orgId ?? '', undefined, { query: { enabled: orgId !== null } })
  const catalog = read.data
  return useMemo(
    () => ({
      byId: new Map((catalog ?? []).map((i) => [i.id, i] as const)),
      options: pickerOptions(catalog ?? []),
      isPending: read.isPending,
      error: read.error,
      refetch: read.refetch,
    }),
    [catalog, read.isPending, read.error, read.refetch],
  )
}
