import {
  ArrowDownIcon,
  ArrowUpIcon,
  ChevronLeftIcon,
  ChevronRightIcon,
  Columns3Icon,
  SearchIcon,
} from 'lucide-react'
import { useEffect, useRef, useState, type ReactNode } from 'react'
import { useTranslation } from 'react-i18next'
import { EmptyState } from '@/app/components/empty-state'
import { ErrorState } from '@/app/components/error-state'
import { getErrorMessage } from '@/app/api/errors'
import { NARROW_QUERY, useMediaQuery } from '@/app/layout/use-media-query'
import { Button } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'
import {
  DropdownMenu,
  DropdownMenuCheckboxItem,
  DropdownMenuContent,
  DropdownMenuLabel,
  DropdownMenuTrigger,
} from '@/app/ui/dropdown-menu'
import { Skeleton } from '@/app/ui/skeleton'
import {
  clampPage,
  nextSort,
  pageCountOf,
  pageRows,
  parseSort,
  formatSort,
  skeletonCount,
  type Column,
} from './table-state'
import { useDebouncedValue } from './use-debounced-value'

export type DataTableProps<T> = {
  columns: Column<T>[]
  rows: readonly T[] | undefined
  getRowId: (row: T) => string
  /** Accessible name of the table. */
  label: string
  isLoading?: boolean
  error?: unknown
  onRetry?: () => void
  /** Shown when there are no rows (default "No results found"). */
  empty?: ReactNode
  pageSize?: number
  /** Zero-based page; uncontrolled when absent. */
  page?: number
  onPageChange?: (page: number) => void
  /** Server paging: the number of pages the service reports; rows are then one page. */
  pageCount?: number
  sort?: string
  onSortChange?: (sort: string) => void
  onRowClick?: (row: T) => void
  /** Row prefetch on hover or focus (the row's detail). */
  onRowIntent?: (row: T) => void
  rowActions?: (row: T) => ReactNode
  search?: string
  onSearchChange?: (value: string) => void
  searchPlaceholder?: string
  columnChooser?: boolean
  toolbar?: ReactNode
}

export function DataTable<T>(props: DataTableProps<T>) {
  const {
    columns,
    rows,
    getRowId,
    label,
    isLoading,
    error,
    onRetry,
    empty,
    pageSize = 10,
    sort,
    onSortChange,
  } = props
  const { t } = useTranslation()
  const narrow = useMediaQuery(NARROW_QUERY)
  const [hidden, setHidden] = useState<ReadonlySet<string>>(new Set())
  const [ownPage, setOwnPage] = useState(0)
  const serverPaged = props.pageCount !== undefined
  const pageCount = serverPaged ? Math.max(1, props.pageCount!) : pageCountOf(rows?.length ?? 0, pageSize)
  // After the data changes, a page beyond the last one shows (and, in the address, becomes) the last page.
  const requested = props.page ?? ownPage
  const page = rows ? clampPage(requested, pageCount) : requested
  const { onPageChange } = props
  const setPage = (next: number) => (onPageChange ? onPageChange(next) : setOwnPage(next))
  useEffect(() => {
    if (onPageChange && page !== requested) onPageChange(page)
  }, [onPageChange, page, requested])
  const visibleColumns = columns.filter((c) => !hidden.has(c.id))
  const shownRows = rows ? (serverPaged ? [...rows] : pageRows(rows, page, pageSize)) : []

  const sortState = parseSort(sort)
  const text = (c: Column<T>) => c.meta?.label ?? (typeof c.header === 'string' ? c.header : c.id)

  let body: ReactNode
  if (error) {
    body = <ErrorState message={getErrorMessage(error)} onRetry={onRetry} />
  } else if (isLoading || !rows) {
    body = (
      <div role="status" aria-label={t('common.loading')} className="flex flex-col gap-2 p-2">
        {Array.from({ length: skeletonCount(pageSize) }, (_, i) => (
          <Skeleton key={i} className="h-10 w-full" />
        ))}
      </div>
    )
  } else if (rows.length === 0) {
    body = empty ?? <EmptyState icon={SearchIcon} title={t('common.noResults')} />
  } else if (narrow) {
    body = (
      <ul aria-label={label} className="flex flex-col gap-2">
        {shownRows.map((row) => {
          const title = visibleColumns.find((c) => c.meta?.cardTitle)
          return (
            <li
              key={getRowId(row)}
              className={cn(
                'rounded-lg border border-border p-3',
                props.onRowClick && 'cursor-pointer hover:bg-accent/50',
              )}
              onClick={() => props.onRowClick?.(row)}
              onMouseEnter={() => props.onRowIntent?.(row)}
            >
              {title && <div className="mb-2 font-medium">{title.cell(row)}</div>}
              <dl className="grid grid-cols-2 gap-x-3 gap-y-1 text-sm">
                {visibleColumns
                  .filter((c) => c !== title && !c.meta?.hideOnCard)
                  .map((c) => (
                    <div key={c.id} className="contents">
                      <dt className="text-muted-foreground">{text(c)}</dt>
                      <dd className={cn(c.meta?.numeric && 'tabular-nums')}>{c.cell(row)}</dd>
                    </div>
                  ))}
              </dl>
              {props.rowActions && <div className="mt-2 flex justify-end gap-1">{props.rowActions(row)}</div>}
            </li>
          )
        })}
      </ul>
    )
  } else {
    body = (
      <div className="overflow-x-auto rounded-lg border border-border">
        <table aria-label={label} className="w-full text-sm">
          <thead className="bg-muted/50">
            <tr>
              {visibleColumns.map((c) => {
                const key = c.meta?.sortKey
                const active = key && sortState?.key === key ? sortState : null
                const align = c.meta?.align ?? (c.meta?.numeric ? 'end' : 'start')
                return (
                  <th
                    key={c.id}
                    scope="col"
                    aria-sort={active ? (active.desc ? 'descending' : 'ascending') : undefined}
                    className={cn('px-3 py-2 font-medium text-muted-foreground', `text-${align}`)}
                  >
                    {key && onSortChange ? (
                      <button
                        type="button"
                        className="inline-flex items-center gap-1 hover:text-foreground"
                        onClick={() => onSortChange(formatSort(nextSort(sortState, key)))}
                      >
                        {c.header}
                        {active &&
                          (active.desc ? (
                            <ArrowDownIcon aria-hidden className="size-3.5" />
                          ) : (
                            <ArrowUpIcon aria-hidden className="size-3.5" />
                          ))}
                      </button>
                    ) : (
                      c.header
                    )}
                  </th>
                )
              })}
              {props.rowActions && <th scope="col" className="w-px" aria-label={t('table.actions')} />}
            </tr>
          </thead>
          <tbody>
            {shownRows.map((row) => (
              <tr
                key={getRowId(row)}
                className={cn(
                  'border-t border-border',
                  props.onRowClick && 'cursor-pointer hover:bg-accent/50',
                )}
                onClick={() => props.onRowClick?.(row)}
                onMouseEnter={() => props.onRowIntent?.(row)}
                onFocus={() => props.onRowIntent?.(row)}
              >
                {visibleColumns.map((c) => (
                  <td
                    key={c.id}
                    className={cn(
                      'px-3 py-2',
                      `text-${c.meta?.align ?? (c.meta?.numeric ? 'end' : 'start')}`,
                      c.meta?.numeric && 'tabular-nums',
                    )}
                  >
                    {c.cell(row)}
                  </td>
                ))}
                {props.rowActions && (
                  <td className="px-2 py-1 text-end" onClick={(e) => e.stopPropagation()}>
                    {props.rowActions(row)}
                  </td>
                )}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    )
  }

  const showPager = !error && rows && rows.length > 0 && pageCount > 1
  return (
    <div data-slot="data-table" className="flex flex-col gap-3">
      {(props.onSearchChange || props.columnChooser || props.toolbar) && (
        <div className="flex flex-wrap items-center gap-2">
          {props.onSearchChange && (
            <SearchBox
              value={props.search ?? ''}
              onChange={props.onSearchChange}
              placeholder={props.searchPlaceholder ?? t('table.search')}
            />
          )}
          {props.toolbar}
          {props.columnChooser && (
            <DropdownMenu>
              <DropdownMenuTrigger asChild>
                <Button variant="outline" size="sm" className="ms-auto">
                  <Columns3Icon aria-hidden />
                  {t('table.columns')}
                </Button>
              </DropdownMenuTrigger>
              <DropdownMenuContent align="end">
                <DropdownMenuLabel>{t('table.columns')}</DropdownMenuLabel>
                {columns
                  .filter((c) => !c.meta?.alwaysShown)
                  .map((c) => (
                    <DropdownMenuCheckboxItem
                      key={c.id}
                      checked={!hidden.has(c.id)}
                      onCheckedChange={(on) =>
                        setHidden((h) => {
                          const next = new Set(h)
                          if (on) next.delete(c.id)
                          else next.add(c.id)
                          return next
                        })
                      }
                    >
                      {text(c)}
                    </DropdownMenuCheckboxItem>
                  ))}
              </DropdownMenuContent>
            </DropdownMenu>
          )}
        </div>
      )}
      {body}
      {showPager && (
        <nav aria-label={t('table.pages')} className="flex items-center justify-end gap-2 text-sm">
          <span className="text-muted-foreground">
            {t('table.pageOf', { page: page + 1, count: pageCount })}
          </span>
          <Button
            variant="outline"
            size="icon"
            aria-label={t('table.previous')}
            disabled={page <= 0}
            onClick={() => setPage(page - 1)}
          >
            <ChevronLeftIcon aria-hidden className="rtl:-scale-x-100" />
          </Button>
          <Button
            variant="outline"
            size="icon"
            aria-label={t('table.next')}
            disabled={page >= pageCount - 1}
            onClick={() => setPage(page + 1)}
          >
            <ChevronRightIcon aria-hidden className="rtl:-scale-x-100" />
          </Button>
        </nav>
      )}
    </div>
  )
}

/** The toolbar's search box: writes through 250 ms after the last keystroke. */
function SearchBox({
  value,
  onChange,
  placeholder,
}: {
  value: string
  onChange: (v: string) => void
  placeholder: string
}) {
  const [draft, setDraft] = useState(value)
  const committed = useRef(value)
  const debounced = useDebouncedValue(draft, 250)
  useEffect(() => {
    if (debounced !== committed.current) {
      committed.current = debounced
      onChange(debounced)
    }
  }, [debounced, onChange])
  useEffect(() => {
    // The address changed from elsewhere (reset, back button): show it.
    if (value !== committed.current) {
      committed.current = value
      setDraft(value)
    }
  }, [value])
  return (
    <div className="relative w-full max-w-xs">
      <SearchIcon
        aria-hidden
        className="pointer-events-none absolute start-2.5 top-2.5 size-4 text-muted-foreground"
      />
      <input
        type="search"
        aria-label={placeholder}
        placeholder={placeholder}
        value={draft}
        onChange={(e) => setDraft(e.target.value)}
        className="h-9 w-full rounded-md border border-border bg-background ps-8 pe-3 text-sm outline-none focus-visible:ring-2 focus-visible:ring-ring"
      />
    </div>
  )
}
