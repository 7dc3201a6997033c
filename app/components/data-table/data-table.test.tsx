import { act, render, screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { AxiosError } from 'axios'
import { useState } from 'react'
import { describe, expect, it, vi } from 'vitest'
import { initI18n } from '@/app/i18n'
import { DataTable } from './DataTable'
import { tableBinding } from './table-binding'
import { clampPage, nextSort, parseSort, type Column } from './table-state'

initI18n('en')
type Row = { id: string; name: string; qty: number }
const columns: Column<Row>[] = [
  { id: 'name', header: 'Name', cell: (r) => r.name, meta: { sortKey: 'name', cardTitle: true } },
  { id: 'qty', header: 'Quantity', cell: (r) => r.qty, meta: { numeric: true, sortKey: 'qty' } },
]
const rows = (n: number): Row[] =>
  Array.from({ length: n }, (_, i) => ({ id: `r${i}`, name: `Item ${i + 1}`, qty: i }))

describe('list table', () => {
  it('shows skeleton rows while loading, the error with a retry, and the empty text', async () => {
    const retry = vi.fn()
    const { rerender } = render(
      <DataTable
        label="Items"
        columns={columns}
        rows={undefined}
        getRowId={(r) => r.id}
        isLoading
        pageSize={20}
      />,
    )
    expect(screen.getByRole('status').querySelectorAll('[data-slot="skeleton"]')).toHaveLength(6)
    const error = new AxiosError(
      'x',
      'ERR_BAD_RESPONSE',
      undefined,
      {},
      { status: 500, data: {}, statusText: '', headers: {}, config: {} as never },
    )
    rerender(
      <DataTable
        label="Items"
        columns={columns}
        rows={undefined}
        getRowId={(r) => r.id}
        error={error}
        onRetry={retry}
      />,
    )
    expect(screen.getByText('Server error — please try again later.')).toBeInTheDocument()
    await userEvent.click(screen.getByRole('button', { name: 'Retry' }))
    expect(retry).toHaveBeenCalled()
    rerender(<DataTable label="Items" columns={columns} rows={[]} getRowId={(r) => r.id} />)
    expect(screen.getByText('No results found')).toBeInTheDocument()
  })

  it('pages on the client by 10 and moves to the last page when the data shrinks', async () => {
    function Harness({ count }: { count: number }) {
      const [page, setPage] = useState(0)
      return (
        <DataTable
          label="Items"
          columns={columns}
          rows={rows(count)}
          getRowId={(r) => r.id}
          page={page}
          onPageChange={setPage}
        />
      )
    }
    const { rerender } = render(<Harness count={25} />)
    expect(within(screen.getByRole('table')).getAllByRole('row')).toHaveLength(11)
    await userEvent.click(screen.getByRole('button', { name: 'Next page' }))
    await userEvent.click(screen.getByRole('button', { name: 'Next page' }))
    expect(screen.getByText('Page 3 of 3')).toBeInTheDocument()
    expect(screen.getByText('Item 25')).toBeInTheDocument()
    rerender(<Harness count={12} />)
    await act(async () => {})
    expect(screen.getByText('Page 2 of 2')).toBeInTheDocument()
    expect(screen.getByText('Item 12')).toBeInTheDocument()
  })

  it('binds sorting to the sort text and prefetches a row on hover', async () => {
    const onSort = vi.fn()
    const onIntent = vi.fn()
    render(
      <DataTable
        label="Items"
        columns={columns}
        rows={rows(2)}
        getRowId={(r) => r.id}
        sort="-qty"
        onSortChange={onSort}
        onRowIntent={onIntent}
      />,
    )
    expect(screen.getByRole('columnheader', { name: /Quantity/ })).toHaveAttribute('aria-sort', 'descending')
    await userEvent.click(screen.getByRole('button', { name: /Quantity/ }))
    expect(onSort).toHaveBeenLastCalledWith('')
    await userEvent.click(screen.getByRole('button', { name: 'Name' }))
    expect(onSort).toHaveBeenLastCalledWith('name')
    await userEvent.hover(screen.getByText('Item 2'))
    expect(onIntent).toHaveBeenCalledWith({ id: 'r1', name: 'Item 2', qty: 1 })
  })

  it('writes the search 250 ms after the last keystroke', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true })
    const onSearch = vi.fn()
    render(
      <DataTable
        label="Items"
        columns={columns}
        rows={rows(1)}
        getRowId={(r) => r.id}
        search=""
        onSearchChange={onSearch}
      />,
    )
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime })
    await user.type(screen.getByRole('searchbox'), 'lat')
    act(() => void vi.advanceTimersByTime(200))
    expect(onSearch).not.toHaveBeenCalled()
    act(() => void vi.advanceTimersByTime(60))
    expect(onSearch).toHaveBeenCalledTimes(1)
    expect(onSearch).toHaveBeenCalledWith('lat')
    vi.useRealTimers()
  })
})

describe('paging and sorting rules', () => {
  it('cycles the sort and clamps pages', () => {
    expect(parseSort('-name')).toEqual({ key: 'name', desc: true })
    expect(parseSort('bad sort')).toBeNull()
    expect(nextSort(null, 'a')).toEqual({ key: 'a', desc: false })
    expect(nextSort({ key: 'a', desc: false }, 'a')).toEqual({ key: 'a', desc: true })
    expect(nextSort({ key: 'a', desc: true }, 'a')).toBeNull()
    expect([clampPage(5, 3), clampPage(-1, 3), clampPage(0, 0)]).toEqual([2, 0, 0])
  })
})

describe('binding to list filters', () => {
  it('maps q, sort and the one-based page to the table and writes changes back', () => {
    const set = vi.fn()
    const binding = tableBinding({ values: { q: 'lat', sort: '-name', page: 3, status: 'all' }, set })
    expect(binding).toMatchObject({ search: 'lat', sort: '-name', page: 2 })
    binding.onPageChange!(0)
    binding.onSortChange!('')
    binding.onSearchChange!('mocha')
    expect(set.mock.calls).toEqual([[{ page: 1 }], [{ sort: undefined }], [{ q: 'mocha' }]])
    const named = tableBinding({ values: { sq: '', spage: 1 }, set }, { q: 'sq', page: 'spage', sort: null })
    expect(named).toMatchObject({ search: '', page: 0 })
    expect('onSortChange' in named).toBe(false)
  })
})
