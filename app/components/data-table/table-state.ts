import type { ReactNode } from 'react'

// The list table's data shapes and the pure rules of paging and sorting.

export type ColumnMeta = {
  /** Name in the column chooser and on phone cards (defaults to the header when it is text). */
  label?: string
  numeric?: boolean
  align?: 'start' | 'center' | 'end'
  /** On phones: this column is the card's title. */
  cardTitle?: boolean
  /** On phones: left off the card. */
  hideOnCard?: boolean
  /** The sort key when the column can be sorted (the address holds "key" or "-key"). */
  sortKey?: string
  /** The column chooser cannot hide it. */
  alwaysShown?: boolean
}

export type Column<T> = {
  id: string
  header: ReactNode
  cell: (row: T) => ReactNode
  meta?: ColumnMeta
}

export type SortState = { key: string; desc: boolean } | null

/** "-name" is name descending; "" or an invalid text is no sort. */
export function parseSort(sort: string | undefined | null): SortState {
  if (!sort) return null
  const match = /^(-)?([A-Za-z0-9_.]+)$/.exec(sort)
  return match ? { key: match[2]!, desc: match[1] === '-' } : null
}

export function formatSort(state: SortState): string {
  return state ? `${state.desc ? '-' : ''}${state.key}` : ''
}

/** Clicking a column: ascending, then descending, then no sort. */
export function nextSort(current: SortState, key: string): SortState {
  if (!current || current.key !== key) return { key, desc: false }
  if (!current.desc) return { key, desc: true }
  return null
}

export function pageCountOf(rowCount: number, pageSize: number): number {
  return Math.max(1, Math.ceil(rowCount / pageSize))
}

/** A zero-based page index kept within the pages that exist. */
export function clampPage(page: number, pageCount: number): number {
  return Math.min(Math.max(0, page), Math.max(0, pageCount - 1))
}

export function pageRows<T>(rows: readonly T[], page: number, pageSize: number): T[] {
  return rows.slice(page * pageSize, page * pageSize + pageSize)
}

/** Skeleton rows while loading: as many as the page size, at most 6. */
export function skeletonCount(pageSize: number): number {
  return Math.min(Math.max(pageSize, 1), 6)
}
