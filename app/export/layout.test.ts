import { describe, expect, it } from 'vitest'
import { columnLetter, sheetLayout, subtitleLine } from './layout'
import { cleanTabName, exportFileName } from './names'
import type { ExportColumn, ExportSheet } from './types'

const col = (key: string, extra: Partial<ExportColumn> = {}): ExportColumn => ({ key, header: key, ...extra })
const sheet = (
  columns: ExportColumn[],
  rows: unknown[] = [],
  extra: Partial<ExportSheet> = {},
): ExportSheet => ({
  name: 'S',
  title: 'T',
  columns,
  rows,
  ...extra,
})

describe('tab names', () => {
  it.each([
    ['Sales: 1/3 [March]', 'Sales 13 March'],
    ['a\\b?c*d', 'abcd'],
    ['A very long report name that goes on and on', 'A very long report name that go'],
    ["'quoted'", 'quoted'],
    ['[]:*', 'Sheet'],
  ])('%s becomes %s', (name, tab) => {
    expect(cleanTabName(name)).toBe(tab)
    expect(cleanTabName(name).length).toBeLessThanOrEqual(31)
  })

  it('keeps two sheets that clean to the same name apart, within 31 characters', () => {
    expect(cleanTabName('Items', ['items'])).toBe('Items (2)')
    expect(cleanTabName('Items', ['Items', 'Items (2)'])).toBe('Items (3)')
    const long = 'x'.repeat(40)
    const first = cleanTabName(long)
    const second = cleanTabName(long, [first])
    expect(second).toBe('x'.repeat(27) + ' (2)')
  })
})

describe('file names', () => {
  it('adds the export day and the extension', () => {
    expect(exportFileName('Tavro-Branches', '2026-02-01', 'xlsx')).toBe('Tavro-Branches-2026-02-01.xlsx')
    expect(exportFileName('Tavro-Analytics-Items', '2026-02-01', 'csv')).toBe(
      'Tavro-Analytics-Items-2026-02-01.csv',
    )
  })
})

describe('sheet layout', () => {
  it('pads a narrow sheet to six columns so the heading rows span them', () => {
    const layout = sheetLayout(sheet([col('a', { width: 28 }), col('b'), col('c')]))
    expect(layout.columnCount).toBe(6)
    expect(layout.lastColumn).toBe('F')
    expect(layout.widths).toEqual([28, 20, 20, 18, 18, 18])
  })

  it('keeps a wide sheet as it is', () => {
    const layout = sheetLayout(sheet(Array.from({ length: 8 }, (_, i) => col(`c${i}`, { width: 10 + i }))))
    expect(layout.columnCount).toBe(8)
    expect(layout.widths).toEqual([10, 11, 12, 13, 14, 15, 16, 17])
  })

  it('sums total columns over the data rows and labels the first column', () => {
    const layout = sheetLayout(
      sheet(
        [col('name'), col('qty', { type: 'integer' }), col('amount', { type: 'money', total: true })],
        [{}, {}],
        {
          totals: true,
        },
      ),
    )
    expect(layout.lastDataRow).toBe(9)
    expect(layout.totalsRow).toBe(10)
    expect(layout.totals).toEqual([
      { kind: 'label' },
      { kind: 'empty', numFmt: '#,##0' },
      { kind: 'sum', formula: 'SUM(C8:C9)', numFmt: '#,##0.00 "EGP"' },
    ])
  })

  it('puts no label over a first column that is itself totalled, and no totals row without rows', () => {
    const withRows = sheetLayout(sheet([col('n', { type: 'number', total: true })], [{}], { totals: true }))
    expect(withRows.totals).toEqual([{ kind: 'sum', formula: 'SUM(A8:A8)', numFmt: '#,##0.00' }])
    expect(sheetLayout(sheet([col('n', { total: true })], [], { totals: true })).totalsRow).toBeNull()
    expect(sheetLayout(sheet([col('n', { total: true })], [{}])).totalsRow).toBeNull()
  })

  it.each([
    // columns, stats, expected [from, to] of each stat
    [
      8,
      3,
      [
        [1, 2],
        [3, 4],
        [5, 8],
      ],
    ],
    [
      6,
      2,
      [
        [1, 3],
        [4, 6],
      ],
    ],
    [3, 1, [[1, 3]]],
    [
      2,
      3,
      [
        [1, 1],
        [2, 2],
        [3, 3],
      ],
    ],
  ])('%i columns share out %i stats', (columns, stats, spans) => {
    const layout = sheetLayout(
      sheet(
        Array.from({ length: columns }, (_, i) => col(`c${i}`)),
        [],
        { stats: Array.from({ length: stats }, (_, i) => ({ label: `s${i}`, value: i })) },
      ),
    )
    expect(layout.stats.map((s) => [s.from, s.to])).toEqual(spans)
  })

  it('shows money stats in pounds and number stats as whole numbers', () => {
    const layout = sheetLayout(
      sheet([col('a')], [], {
        stats: [
          { label: 'Revenue', value: 123456, type: 'money' },
          { label: 'Orders', value: 42, type: 'number' },
          { label: 'Missing', value: null },
        ],
      }),
    )
    expect(layout.stats.map((s) => [s.value, s.numFmt])).toEqual([
      [1234.56, '#,##0.00 "EGP"'],
      [42, '#,##0'],
      [null, '#,##0'],
    ])
  })

  it('joins the heading parts that are present with a spaced dot', () => {
    expect(subtitleLine(['Cairo', undefined, '', 'Generated: 01 Feb 2026'])).toBe(
      'Cairo  ·  Generated: 01 Feb 2026',
    )
  })

  it('names columns the spreadsheet way', () => {
    expect([1, 26, 27, 52, 703].map(columnLetter)).toEqual(['A', 'Z', 'AA', 'AZ', 'AAA'])
  })
})
