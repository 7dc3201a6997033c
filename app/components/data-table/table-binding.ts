// Connects a list screen's filters (search parameters in the address) to the list table: the search
// box, the sort state and the page index. The address's page is one-based, the table's zero-based;
// the sort text "-name" is name descending.

type FieldValue = string | number | boolean
export type FilterHandle = {
  values: Record<string, FieldValue>
  set: (patch: Record<string, FieldValue | undefined>) => void
}
export type BindingNames = { q?: string | null; sort?: string | null; page?: string | null }

export function tableBinding(filters: FilterHandle, names: BindingNames = {}) {
  const q = names.q === undefined ? 'q' : names.q
  const sort = names.sort === undefined ? 'sort' : names.sort
  const page = names.page === undefined ? 'page' : names.page
  const { values, set } = filters
  return {
    ...(q && q in values
      ? {
          search: String(values[q] ?? ''),
          onSearchChange: (v: string) => set({ [q]: v === '' ? undefined : v }),
        }
      : {}),
    ...(sort && sort in values
      ? {
          sort: String(values[sort] ?? ''),
          onSortChange: (s: string) => set({ [sort]: s === '' ? undefined : s }),
        }
      : {}),
    ...(page && page in values
      ? {
          page: Math.max(0, Number(values[page] ?? 1) - 1),
          onPageChange: (index: number) => set({ [page]: index + 1 }),
        }
      : {}),
  }
}
