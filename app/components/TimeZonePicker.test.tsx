import { render, screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { initI18n } from '@/app/i18n'
import { TimeZonePicker } from './TimeZonePicker'

// Enough zones that the late ones sit far below the fold, as with the service's full list.
const zones = [
  ...Array.from({ length: 300 }, (_, i) => `Etc/Zone_${String(i).padStart(3, '0')}`),
  'Africa/Cairo',
  'Pacific/Auckland',
]
vi.mock('@/app/api/generated/reference/reference', () => ({
  useListTimezones: () => ({ data: zones, isLoading: false }),
}))

describe('time-zone picker', () => {
  const scrolled: Element[] = []
  beforeEach(() => {
    initI18n('en')
    scrolled.length = 0
    Element.prototype.scrollIntoView = function (this: Element) {
      scrolled.push(this)
    }
  })
  afterEach(() => {
    delete (Element.prototype as { scrollIntoView?: unknown }).scrollIntoView
  })

  it('lists every zone and opens on the current one', async () => {
    render(<TimeZonePicker value="Pacific/Auckland" onChange={() => {}} aria-label="Time zone" />)
    await userEvent.click(screen.getByRole('combobox', { name: 'Time zone' }))
    expect(screen.getAllByRole('option')).toHaveLength(zones.length)
    const current = screen.getByRole('option', { selected: true })
    expect(current).toHaveTextContent('Pacific/Auckland')
    expect(scrolled).toEqual([current])
  })

  it('searches by city and reports the choice', async () => {
    const onChange = vi.fn()
    render(<TimeZonePicker value="Pacific/Auckland" onChange={onChange} aria-label="Time zone" />)
    await userEvent.click(screen.getByRole('combobox', { name: 'Time zone' }))
    await userEvent.type(screen.getByRole('searchbox'), 'cairo')
    expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual(['Africa/CairoCairo time'])
    await userEvent.click(screen.getByRole('option'))
    expect(onChange).toHaveBeenCalledWith('Africa/Cairo')
  })
})
