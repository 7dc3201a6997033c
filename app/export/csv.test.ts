import { describe, expect, it } from 'vitest'
import { neutralise, quoteField, sheetToCsv } from './csv'
import type { ExportSheet } from './types'

describe('CSV fields', () => {
  it.each([
    ['Say "hi", please', '"Say ""hi"", please"'],
    ['two\nlines', '"two\nlines"'],
    ['a\r\nb', '"a\r\nb"'],
    ['plain', 'plain'],
  ])('%j is written as %j', (text, field) => {
    expect(quoteField(text)).toBe(field)
  })

  it.each([
    ['=HYPERLINK("http://x","click")', `'=HYPERLINK("http://x","click")`],
    ["+cmd|' /C calc'!A0", `'+cmd|' /C calc'!A0`],
    ['-2+3', "'-2+3"],
    ['@SUM(A1)', "'@SUM(A1)"],
    ['\t=1+1', "'\t=1+1"],
    ['\r=1+1', "'\r=1+1"],
    // Numbers stay numbers: nothing in them can run.
    ['-12.5', '-12.5'],
    ['+201001234567', '+201001234567'],
    ['-1e-7', '-1e-7'],
    ['Grill & Co', 'Grill & Co'],
    ['a=b', 'a=b'],
  ])('%j is neutralised to %j', (text, safe) => {
    expect(neutralise(text)).toBe(safe)
  })
})

describe('CSV of a sheet', () => {
  const sheet: ExportSheet<Record<string, unknown>> = {
    name: 'Orders',
    title: 'Orders',
    columns: [
      { key: 'name', header: 'Name' },
      { key: 'total', header: 'Total, EGP', type: 'money' },
      { key: 'qty', header: 'Qty', type: 'number' },
      { key: 'at', header: 'Paid at', type: 'dateTime' },
      { key: 'paid', header: 'Paid', type: 'bool' },
      { key: 'note', header: 'Note', accessor: (r) => r.note },
    ],
    rows: [
      {
        name: 'Say "hi", please',
        total: 1050,
        qty: -2,
        at: Date.UTC(2026, 0, 31, 22, 30),
        paid: true,
        note: null,
      },
      { name: '=1+1', total: -250, qty: '3.5', at: 'garbage', paid: false, note: '@here\nnow' },
    ],
  }

  it('writes a header line and one line per row, each ended by CR LF', () => {
    expect(sheetToCsv(sheet)).toBe(
      [
        'Name,"Total, EGP",Qty,Paid at,Paid,Note',
        '"Say ""hi"", please",10.5,-2,2026-01-31T22:30:00.000Z,✓,',
        `'=1+1,-2.5,3.5,,—,"'@here\nnow"`,
        '',
      ].join('\r\n'),
    )
  })

  it('neutralises a header typed by a user as well', () => {
    const csv = sheetToCsv({ ...sheet, columns: [{ key: 'x', header: '=cmd' }], rows: [] })
    expect(csv).toBe("'=cmd\r\n")
  })
})
