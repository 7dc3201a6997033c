// The export button wired to the running frame: its text tables, notifications, business time
// zone and the core's calendar (loaded by the test set-up), with only the browser's download faked.
import { render, screen } from '@testing-library/react'
import { AxiosError, AxiosHeaders } from 'axios'
import userEvent from '@testing-library/user-event'
import { Toaster } from 'sonner'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { ExportButton } from '@/app/components/ExportButton'
import { initI18n } from '@/app/i18n'
import { fetchAllForExport } from './fetch-all'
import type { ExportRequest } from './types'

const request: ExportRequest = {
  filename: 'Tavro-Branches',
  sheets: [
    {
      name: 'Branches',
      title: 'Branches',
      columns: [
        { key: 'name', header: 'Name', width: 28 },
        { key: 'timezone', header: 'Timezone', width: 18 },
      ],
      rows: [{ name: 'Zamalek', timezone: 'Africa/Cairo' }],
    },
  ],
}

let saved: string[]

beforeEach(() => {
  saved = []
  // 22:30 UTC on 31 January: already 1 February on the business's clock in Cairo.
  vi.spyOn(Date, 'now').mockReturnValue(Date.UTC(2026, 0, 31, 22, 30))
  Object.assign(URL, { createObjectURL: () => 'blob:export', revokeObjectURL: () => {} })
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    saved.push(this.download)
  })
  // No logo server in unit tests: the workbook goes without one.
  vi.spyOn(globalThis, 'fetch').mockRejectedValue(new Error('offline'))
})

afterEach(() => vi.restoreAllMocks())

describe('exporting from the running application', () => {
  it('saves the workbook under the business date and says how many rows went out', async () => {
    initI18n('en')
    render(
      <>
        <Toaster />
        <ExportButton source={request} />
      </>,
    )
    await userEvent.click(screen.getByRole('button', { name: 'Export Excel' }))
    expect(await screen.findByText('Exported 1 row', {}, { timeout: 10_000 })).toBeInTheDocument()
    expect(saved).toEqual(['Tavro-Branches-2026-02-01.xlsx'])
  })

  it('saves a CSV from the menu, in Arabic', async () => {
    initI18n('ar')
    render(
      <>
        <Toaster />
        <ExportButton source={request} csv />
      </>,
    )
    await userEvent.click(screen.getByRole('button', { name: 'تصدير Excel' }))
    await userEvent.click(await screen.findByRole('menuitem', { name: 'تصدير CSV' }))
    expect(await screen.findByText('تم تصدير صف واحد')).toBeInTheDocument()
    expect(saved).toEqual(['Tavro-Branches-2026-02-01.csv'])
  })

  it('shows what the service answered when gathering the pages fails, and saves nothing', async () => {
    initI18n('en')
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const refused = () => {
      const config = { headers: new AxiosHeaders() }
      const response = { status: 403, statusText: 'Forbidden', data: {}, headers: {}, config }
      return Promise.reject(new AxiosError('Forbidden', 'ERR_BAD_REQUEST', config, null, response))
    }
    render(
      <>
        <Toaster />
        <ExportButton
          source={async () => ({
            ...request,
            sheets: [{ ...request.sheets[0]!, rows: await fetchAllForExport(refused) }],
          })}
        />
      </>,
    )
    await userEvent.click(screen.getByRole('button', { name: 'Export Excel' }))
    expect(await screen.findByText("You don't have permission to perform this action.")).toBeInTheDocument()
    expect(saved).toEqual([])
  })
})
