import { render, screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { useState } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { initI18n } from '@/app/i18n'
import { preferencesStore } from '@/app/preferences/app-preferences'
import { MIDNIGHT } from '@/app/time/business-day'
import type { DayRange } from '@/app/time/quick-ranges'
import { DateRangePicker } from './date-range-picker'

function Harness({ initial, onChange }: { initial: DayRange; onChange: (r: DayRange) => void }) {
  const [value, setValue] = useState(initial)
  return (
    <DateRangePicker
      value={value}
      periodStartDay={26}
      onChange={(r) => {
        setValue(r)
        onChange(r)
      }}
    />
  )
}

describe('date-range picker', () => {
  beforeEach(() => {
    initI18n('en')
    // 10:00 on 15 December 2025 in Cairo.
    vi.useFakeTimers({ now: Date.UTC(2025, 11, 15, 8), toFake: ['Date'] })
  })
  afterEach(() => vi.useRealTimers())

  it('offers the pay-period and month ranges, marks the selected one, and applies the core pay period', async () => {
    const changes: DayRange[] = []
    render(<Harness initial={{ from: '2025-12-01', to: '2025-12-31' }} onChange={(r) => changes.push(r)} />)
    expect(screen.getByRole('button', { name: 'This month' })).toHaveAttribute('aria-pressed', 'true')
    await userEvent.click(screen.getByRole('button', { name: 'This pay period' }))
    await userEvent.click(screen.getByRole('button', { name: 'Last pay period' }))
    expect(changes).toEqual([
      { from: '2025-11-26', to: '2025-12-25' },
      { from: '2025-10-26', to: '2025-11-25' },
    ])
    expect(screen.getByRole('button', { name: 'Last pay period' })).toHaveAttribute('aria-pressed', 'true')
  })

  it("counts the night before a 03:00 day start on the evening's day", async () => {
    // 01:30 on 1 January 2026 in Cairo: with days from 03:00 it is still 31 December.
    vi.setSystemTime(Date.UTC(2025, 11, 31, 23, 30))
    preferencesStore.set({ activeDayStart: { cutover: 180, from: null, previous: 180 } })
    const changes: DayRange[] = []
    render(<Harness initial={{ from: '2025-11-01', to: '2025-11-30' }} onChange={(r) => changes.push(r)} />)
    await userEvent.click(screen.getByRole('button', { name: 'This month' }))
    expect(changes).toEqual([{ from: '2025-12-01', to: '2025-12-31' }])
    preferencesStore.set({ activeDayStart: MIDNIGHT })
  })

  it('warns when the end lies before the start', () => {
    render(<Harness initial={{ from: '2025-12-10', to: '2025-12-01' }} onChange={() => {}} />)
    expect(screen.getByRole('alert')).toHaveTextContent('The end is before the start.')
  })
})
