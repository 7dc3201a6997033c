// The workbook is written by ExcelJS and read back by openpyxl, an independent reader, so what
// is checked is what a spreadsheet program will see.
import { execFileSync } from 'node:child_process'
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'
import ExcelJS from 'exceljs'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { platformLocalParts } from './testing'
import type { ExportRequest } from './types'
import { buildWorkbook, type WorkbookContext } from './workbook'

type CellFacts = {
  value: unknown
  format: string
  font: [string, number, boolean, string | null]
  fill: string | null
  align: [string | null, number]
}
type SheetFacts = {
  title: string
  merged: string[]
  freeze: string | null
  widths: Record<string, number>
  heights: Record<string, number>
  page: { orientation: string; fitToWidth: number; fitToHeight: number; fitToPage: boolean }
  max_row: number
  cells: Record<string, CellFacts>
}
type Facts = {
  creator: string
  sheets: SheetFacts[]
  pictures: { col: number; colOff: number; row: number; rowOff: number; px: [number, number]; kind: string }[]
  media: string[]
}

// A 1 × 1 PNG: the picture's bytes do not matter, only where and how big it is placed.
const PNG = Uint8Array.from(
  atob('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=='),
  (c) => c.charCodeAt(0),
)

const request: ExportRequest = {
  filename: 'Tavro-Sales',
  meta: 'Branch: Zamalek',
  sheets: [
    {
      name: 'Sales: 1/3 [March]',
      title: 'Sales',
      subtitle: 'March',
      columns: [
        { key: 'name', header: 'Name', width: 28 },
        { key: 'amount', header: 'Amount', type: 'money', width: 16, total: true },
        { key: 'paid_at', header: 'Paid at', type: 'dateTime' },
      ],
      rows: [
        { name: 'Latte', amount: 1050, paid_at: '2026-01-31T22:30:00Z' },
        { name: 'Mocha', amount: 2000, paid_at: null },
      ],
      totals: true,
      stats: [
        { label: 'Revenue', value: 3050, type: 'money' },
        { label: 'Orders', value: 2, type: 'number' },
      ],
    },
    {
      name: 'Wide',
      title: 'Wide sheet',
      columns: Array.from({ length: 8 }, (_, i) => ({
        key: `c${i}`,
        header: `C${i}`,
        type: 'integer' as const,
        width: 10 + i,
      })),
      rows: [{ c0: 1, c7: 8 }],
    },
  ],
}

const ctx: WorkbookContext = {
  timeZone: 'Africa/Cairo',
  localParts: platformLocalParts,
  now: Date.UTC(2026, 0, 31, 22, 30),
  generatedText: 'Generated: 01 Feb 2026, 12:30 AM',
  totalsLabel: 'TOTALS',
  logo: { data: PNG, extension: 'png', width: 150, height: 50 },
}

let dir: string
let facts: Facts

beforeAll(async () => {
  dir = mkdtempSync(path.join(tmpdir(), 'tavro-export-'))
  const file = path.join(dir, 'Tavro-Sales-2026-02-01.xlsx')
  const buffer = await buildWorkbook(ExcelJS, request, ctx).xlsx.writeBuffer()
  writeFileSync(file, Buffer.from(buffer))
  const script = path.join(import.meta.dirname, 'xlsx_facts.py')
  facts = JSON.parse(execFileSync('/usr/bin/python3', [script, file], { encoding: 'utf8' })) as Facts
})

afterAll(() => rmSync(dir, { recursive: true, force: true }))

describe('the exported workbook, as another reader sees it', () => {
  it('is made by Tavro and names the tabs without the characters spreadsheets refuse', () => {
    expect(facts.creator).toBe('Tavro')
    expect(facts.sheets.map((s) => s.title)).toEqual(['Sales 13 March', 'Wide'])
  })

  it('merges the heading rows across six columns even for a three-column sheet, and spreads the stats', () => {
    const [sales, wide] = facts.sheets
    expect(sales!.merged).toEqual(['A1:F1', 'A2:F2', 'B4:C4', 'B5:C5'])
    expect(wide!.merged).toEqual(['A1:H1', 'A2:H2'])
  })

  it('freezes the view below the header row and prints landscape, one page wide', () => {
    for (const sheet of facts.sheets) {
      expect(sheet.freeze).toBe('A8')
      expect(sheet.page).toEqual({ orientation: 'landscape', fitToWidth: 1, fitToHeight: 0, fitToPage: true })
    }
  })

  it('sizes columns as given, 20 by default, and pads with 18', () => {
    expect(facts.sheets[0]!.widths).toEqual({ A: 28, B: 16, C: 20, D: 18, E: 18, F: 18 })
    expect(facts.sheets[1]!.widths).toEqual({ A: 10, B: 11, C: 12, D: 13, E: 14, F: 15, G: 16, H: 17 })
  })

  it('gives the rows their heights', () => {
    expect(facts.sheets[0]!.heights).toMatchObject({
      '1': 60,
      '3': 6,
      '6': 6,
      '7': 26,
      '8': 20,
      '9': 20,
      '10': 24,
    })
  })

  it('lays out the title, the second line and the stats', () => {
    const cells = facts.sheets[0]!.cells
    expect(cells.A1).toMatchObject({
      value: 'Sales',
      font: ['Calibri', 16, true, 'FF0D6273'],
      align: ['right', 2],
    })
    expect(cells.A2).toMatchObject({
      value: 'March  ·  Branch: Zamalek  ·  Generated: 01 Feb 2026, 12:30 AM',
      font: ['Calibri', 9, false, 'FF76828B'],
      align: ['center', 0],
    })
    expect(cells.A4).toMatchObject({ value: 'Revenue', font: ['Calibri', 8, false, 'FF76828B'] })
    expect(cells.A5).toMatchObject({
      value: 30.5,
      format: '#,##0.00 "EGP"',
      font: ['Calibri', 12, true, 'FF2E94A6'],
    })
    expect(cells.B5).toMatchObject({ value: 2, format: '#,##0' })
  })

  it('writes money in pounds with its format and sums it over rows 8 to 9', () => {
    const cells = facts.sheets[0]!.cells
    expect(cells.A7).toMatchObject({
      value: 'Name',
      font: ['Calibri', 10, true, 'FFFFFFFF'],
      fill: 'FF0D6273',
    })
    expect(cells.B8).toMatchObject({ value: 10.5, format: '#,##0.00 "EGP"' })
    expect(cells.B9).toMatchObject({ value: 20, format: '#,##0.00 "EGP"' })
    expect(cells.B10).toMatchObject({ value: '=SUM(B8:B9)', format: '#,##0.00 "EGP"', fill: 'FF0D6273' })
    expect(cells.A10).toMatchObject({ value: 'TOTALS', font: ['Calibri', 10, true, 'FFFFFFFF'] })
    expect(facts.sheets[0]!.max_row).toBe(10)
  })

  it('writes the Cairo wall clock as a date cell and leaves an absent date empty', () => {
    const cells = facts.sheets[0]!.cells
    expect(cells.C8).toMatchObject({ value: '2026-02-01 00:30:00', format: 'dd mmm yyyy hh:mm AM/PM' })
    expect(cells.C9?.value).toBeNull()
  })

  it('stripes the data rows, the first one zebra', () => {
    const cells = facts.sheets[0]!.cells
    expect(cells.A8).toMatchObject({
      fill: 'FFEDF2F3',
      font: ['Calibri', 10, false, 'FF14181E'],
      align: ['center', 0],
    })
    expect(cells.A9).toMatchObject({ fill: 'FFFFFFFF' })
  })

  it('places the logo at the top left of each sheet at its size', () => {
    expect(facts.media).toHaveLength(1)
    expect(facts.pictures).toHaveLength(2)
    for (const picture of facts.pictures) {
      expect(picture).toMatchObject({ col: 0, row: 0, px: [150, 50] })
      expect(picture.colOff).toBeGreaterThan(0)
      expect(picture.rowOff).toBeGreaterThan(0)
    }
  })
})
