import ExcelJS from 'exceljs'
import { describe, expect, it, vi } from 'vitest'
import { SaveFailedError } from '@/app/desktop/downloads'
import { ExportTooLargeError } from './fetch-all'
import { downloadBlob, exportCsv, exportWorkbook, type ExportEnv } from './run'
import { buildWorkbook } from './workbook'
import type { WorkbookJob } from './workbook.worker'
import { platformLocalParts } from './testing'
import type { ExportRequest } from './types'

const english: Record<string, string> = {
  'export.gathering': 'Gathering data…',
  'export.exported_one': 'Exported {{count}} row',
  'export.exported_other': 'Exported {{count}} rows',
  'export.nothing': 'Nothing to export',
  'export.failed': 'Export failed',
  'export.tooLarge': 'That is about {{rows}} rows, max {{max}}',
  'export.generated': 'Generated',
  'export.totals': 'TOTALS',
  'desktop.savedIn': '{{name}} is saved in {{folder}}',
  'desktop.showInFolder': 'Show in folder',
  'desktop.saveFailed': 'Export failed: the file could not be saved in {{folder}}.',
}

function setup(overrides: Partial<ExportEnv> = {}) {
  const events: string[] = []
  const files: { name: string; blob: Blob }[] = []
  const env: ExportEnv = {
    t: (key, opts = {}) => {
      const count = opts.count as number | undefined
      const text = english[count === undefined ? key : `${key}_${count === 1 ? 'one' : 'other'}`] ?? key
      return text.replace(/\{\{(\w+)\}\}/g, (_, name: string) => String(opts[name]))
    },
    notify: {
      loading: (text) => (events.push(`loading: ${text}`), 'toast-1'),
      success: (text, id, details) =>
        events.push(
          `success(${id}): ${text}` +
            (details?.description ? ` | ${details.description}` : '') +
            (details?.action ? ` [${details.action.label}]` : ''),
        ),
      error: (text, id) => events.push(`error(${id ?? '-'}): ${text}`),
    },
    timeZone: 'Africa/Cairo',
    localParts: platformLocalParts,
    formatDateTime: () => '01 Feb 2026, 12:30 AM',
    formatNumber: (n) => n.toLocaleString('en-GB'),
    // 22:30 UTC on 31 January is already 1 February in Cairo.
    now: () => Date.UTC(2026, 0, 31, 22, 30),
    loadExcel: async () => ExcelJS,
    loadLogo: async () => null,
    download: (blob, name) => void files.push({ name, blob }),
    ...overrides,
  }
  return { env, events, files }
}

const branches: ExportRequest = {
  filename: 'Tavro-Branches',
  sheets: [
    {
      name: 'Branches',
      title: 'Branches',
      columns: [
        { key: 'name', header: 'Name', width: 28 },
        { key: 'phone', header: 'Phone', width: 18 },
      ],
      rows: [{ name: 'Zamalek', phone: '+20 2 1234' }],
    },
  ],
}

describe('running an export', () => {
  it('says where the desktop program saved the file and offers to show it', async () => {
    const reveal = vi.fn()
    const { env, events } = setup({
      download: async (_blob, name) => ({
        name: name.replace('.xlsx', ' (2).xlsx'),
        folder: '/home/owner/Downloads',
        reveal,
      }),
    })
    expect(await exportWorkbook(branches, env)).toBe(true)
    expect(events).toEqual([
      'loading: Gathering data…',
      'success(toast-1): Exported 1 row | \u2068Tavro-Branches-2026-02-01 (2).xlsx\u2069 is saved in \u2068/home/owner/Downloads\u2069 [Show in folder]',
    ])
  })

  it('reports a file the desktop program could not save as a failed export, never as exported', async () => {
    const { env, events } = setup({
      download: async () => {
        throw new SaveFailedError('cannot create the folder: Not a directory', '/home/owner/Downloads')
      },
    })
    const quiet = vi.spyOn(console, 'error').mockImplementation(() => {})
    expect(await exportWorkbook(branches, env)).toBe(false)
    quiet.mockRestore()
    expect(events).toEqual([
      'loading: Gathering data…',
      'error(toast-1): Export failed: the file could not be saved in \u2068/home/owner/Downloads\u2069.',
    ])
  })

  it('downloads the workbook named after the business day of the export and counts the rows', async () => {
    const { env, events, files } = setup()
    expect(await exportWorkbook(branches, env)).toBe(true)
    expect(files.map((f) => [f.name, f.blob.type])).toEqual([
      ['Tavro-Branches-2026-02-01.xlsx', 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet'],
    ])
    expect(events).toEqual(['loading: Gathering data…', 'success(toast-1): Exported 1 row'])
    const wb = new ExcelJS.Workbook()
    await wb.xlsx.load(await files[0]!.blob.arrayBuffer())
    expect(wb.getWorksheet('Branches')?.getCell('A8').value).toBe('Zamalek')
    expect(wb.getWorksheet('Branches')?.getCell('A2').value).toBe('Generated: 01 Feb 2026, 12:30 AM')
  })

  it('says there is nothing to export, and nothing else, when every sheet is empty', async () => {
    const { env, events, files } = setup()
    const empty = { ...branches, sheets: [{ ...branches.sheets[0]!, rows: [] }] }
    expect(await exportWorkbook(empty, env)).toBe(false)
    expect(await exportCsv(empty, env)).toBe(false)
    expect(events).toEqual(['error(-): Nothing to export', 'error(-): Nothing to export'])
    expect(files).toEqual([])
  })

  it('gathers lazily under the progress notice and reports an empty result in its place', async () => {
    const { env, events } = setup()
    await exportWorkbook(async () => ({ ...branches, sheets: [{ ...branches.sheets[0]!, rows: [] }] }), env)
    expect(events).toEqual(['loading: Gathering data…', 'error(toast-1): Nothing to export'])
  })

  it('shows the size message with digit grouping and saves nothing when the list is too long', async () => {
    const { env, events, files } = setup()
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const ok = await exportWorkbook(() => Promise.reject(new ExportTooLargeError(50_001, 50_000)), env)
    expect(ok).toBe(false)
    expect(events.at(-1)).toBe('error(toast-1): That is about 50,001 rows, max 50,000')
    expect(files).toEqual([])
  })

  it('logs a writer failure and shows "Export failed" with no file saved', async () => {
    const { env, events, files } = setup({
      loadExcel: () => Promise.reject(new Error('chunk failed to load')),
    })
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {})
    expect(await exportWorkbook(branches, env)).toBe(false)
    expect(logged).toHaveBeenCalledWith('Excel export failed', expect.any(Error))
    expect(events.at(-1)).toBe('error(toast-1): Export failed')
    expect(files).toEqual([])
  })

  it('shows the API client message for a failed request when one is given', async () => {
    const { env, events } = setup({ describeError: () => 'You are offline' })
    vi.spyOn(console, 'error').mockImplementation(() => {})
    await exportCsv(() => Promise.reject(new Error('Network Error')), env)
    expect(events.at(-1)).toBe('error(toast-1): You are offline')
  })

  it('writes the first sheet as UTF-8 CSV with a byte-order mark and warns about the others', async () => {
    // The phone is typed with spaces, which a spreadsheet would try to run as "+20 2 1234"; it stays text.
    const { env, events, files } = setup()
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    const two = { ...branches, sheets: [branches.sheets[0]!, { ...branches.sheets[0]!, name: 'Other' }] }
    expect(await exportCsv(two, env)).toBe(true)
    expect(warn).toHaveBeenCalledOnce()
    expect(files[0]!.name).toBe('Tavro-Branches-2026-02-01.csv')
    expect(files[0]!.blob.type).toBe('text/csv;charset=utf-8')
    const bytes = new Uint8Array(await files[0]!.blob.arrayBuffer())
    expect([...bytes.slice(0, 3)]).toEqual([0xef, 0xbb, 0xbf])
    expect(new TextDecoder().decode(bytes.slice(3))).toBe("Name,Phone\r\nZamalek,'+20 2 1234\r\n")
    expect(events.at(-1)).toBe('success(toast-1): Exported 1 row')
  })
})

describe('the download', () => {
  it('clicks a link named after the file and releases its address a minute later', () => {
    vi.useFakeTimers()
    const create = vi.fn(() => 'blob:export-1')
    const revoke = vi.fn()
    Object.assign(URL, { createObjectURL: create, revokeObjectURL: revoke })
    const clicked: { name: string; href: string }[] = []
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      clicked.push({ name: this.download, href: this.href })
    })
    try {
      downloadBlob(new Blob(['x']), 'Tavro-Branches-2026-02-01.xlsx')
      expect(clicked).toEqual([{ name: 'Tavro-Branches-2026-02-01.xlsx', href: 'blob:export-1' }])
      expect(document.querySelector('a[download]')).toBeNull()
      vi.advanceTimersByTime(59_999)
      expect(revoke).not.toHaveBeenCalled()
      vi.advanceTimersByTime(1)
      expect(revoke).toHaveBeenCalledWith('blob:export-1')
    } finally {
      click.mockRestore()
      vi.useRealTimers()
    }
  })

  describe('off the page thread', () => {
    const sales: ExportRequest = {
      filename: 'Tavro-Sales',
      sheets: [
        {
          name: 'Sales',
          title: 'Sales',
          columns: [
            { key: 'name', header: 'Name', accessor: (r: { item: { name: string } }) => r.item.name },
            { key: 'paid_at', header: 'Paid at', type: 'dateTime' },
            { key: 'total', header: 'Total', type: 'money', total: true },
            { key: 'paid', header: 'Paid', type: 'bool' },
          ],
          rows: [
            { item: { name: 'Latte' }, paid_at: Date.UTC(2026, 0, 31, 22, 30), total: 1050, paid: true },
            { item: { name: 'Mocha' }, paid_at: 'not a date', total: 2000, paid: false },
          ],
          totals: true,
        },
      ],
    }

    // What a spreadsheet shows for a sheet: every cell's value, row by row.
    const cellsOf = async (bytes: ArrayBuffer | Uint8Array) => {
      const wb = new ExcelJS.Workbook()
      await wb.xlsx.load(bytes as ArrayBuffer)
      const out: unknown[][] = []
      wb.worksheets[0]!.eachRow((row) => out.push((row.values as unknown[]).slice(1)))
      return out
    }

    it('hands the worker cell values (accessors and calendar applied on the page) that make the same workbook', async () => {
      const jobs: WorkbookJob[] = []
      const { env, files } = setup({
        loadExcel: undefined,
        buildOffThread: async (job) => {
          jobs.push(job)
          // What the worker does with the job, in process.
          const wb = buildWorkbook(ExcelJS, job.request, {
            ...job,
            localParts: () => {
              throw new Error('the worker has no calendar')
            },
            resolved: true,
          })
          return (await wb.xlsx.writeBuffer()) as ArrayBuffer
        },
      })
      expect(await exportWorkbook(sales, env)).toBe(true)
      expect(jobs).toHaveLength(1)
      // Nothing that cannot cross to a worker: structuredClone throws on a function.
      expect(() => structuredClone(jobs[0])).not.toThrow()
      expect(jobs[0]!.request.sheets[0]!.rows).toEqual([
        // 22:30 UTC on 31 January is 00:30 on 1 February in Cairo: serial 46054 and half an hour.
        ['Latte', expect.closeTo(46054 + 30 / 1440, 9), 10.5, '✓'],
        ['Mocha', null, 20, '—'],
      ])
      const onPage = setup()
      await exportWorkbook(sales, onPage.env)
      const viaWorker = await cellsOf(await files[0]!.blob.arrayBuffer())
      expect(viaWorker).toEqual(await cellsOf(await onPage.files[0]!.blob.arrayBuffer()))
    })

    it('builds on the page when no worker can be started', async () => {
      const Excel = vi.fn(async () => ExcelJS)
      const { env, files, events } = setup({ loadExcel: Excel, buildOffThread: async () => null })
      expect(await exportWorkbook(sales, env)).toBe(true)
      expect(Excel).toHaveBeenCalledTimes(1)
      expect(files).toHaveLength(1)
      expect(events.at(-1)).toBe('success(toast-1): Exported 2 rows')
    })
  })
})
