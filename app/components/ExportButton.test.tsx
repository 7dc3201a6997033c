import { render, screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import type { ExportRequest } from '@/app/export/types'
import { initI18n } from '@/app/i18n'
import { ExportButton } from './ExportButton'

const run = vi.fn<(format: string, source: unknown) => Promise<boolean>>()
vi.mock('@/app/export/use-export', () => ({ useExport: () => ({ run }) }))

const source: ExportRequest = { filename: 'Tavro-Branches', sheets: [] }

function deferred() {
  let resolve!: (ok: boolean) => void
  const promise = new Promise<boolean>((r) => (resolve = r))
  return { promise, resolve }
}

initI18n('en')
beforeEach(() => run.mockReset())

describe('ExportButton', () => {
  it('exports a workbook and is busy until the export ends, keeping focus and refusing a second press', async () => {
    const pending = deferred()
    run.mockReturnValue(pending.promise)
    render(<ExportButton source={source} />)
    const button = screen.getByRole('button', { name: 'Export Excel' })
    await userEvent.click(button)
    expect(run).toHaveBeenCalledWith('xlsx', source)
    expect(button).toHaveAttribute('aria-busy', 'true')
    expect(button).toHaveAttribute('aria-disabled', 'true')
    expect(button).toHaveFocus()
    await userEvent.click(button)
    await userEvent.keyboard('{Enter}')
    expect(run).toHaveBeenCalledTimes(1)
    pending.resolve(true)
    await vi.waitFor(() => expect(button).not.toHaveAttribute('aria-busy'))
    expect(button).toHaveFocus()
  })

  it('offers Excel and CSV through a menu whose trigger reads "Export Excel"', async () => {
    run.mockResolvedValue(true)
    render(<ExportButton source={source} csv />)
    await userEvent.click(screen.getByRole('button', { name: 'Export Excel' }))
    const items = await screen.findAllByRole('menuitem')
    expect(items.map((i) => i.textContent)).toEqual(['Export Excel', 'Export CSV'])
    await userEvent.click(screen.getByRole('menuitem', { name: 'Export CSV' }))
    expect(run).toHaveBeenCalledWith('csv', source)
  })

  it('cannot be used while the screen has nothing to export', async () => {
    render(<ExportButton source={source} disabled />)
    const button = screen.getByRole('button', { name: 'Export Excel' })
    expect(button).toBeDisabled()
    await userEvent.click(button)
    expect(run).not.toHaveBeenCalled()
  })
})
