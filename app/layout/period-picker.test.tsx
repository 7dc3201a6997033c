import { render, screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { initI18n } from '@/app/i18n'
import { MIDNIGHT } from '@/app/time/business-day'
import { RangeCalendar } from './period-picker'

const cairo = { zone: 'Africa/Cairo', ...MIDNIGHT }

describe('the period calendar from the keyboard', () => {
  beforeEach(() => {
    // 10:00 on Tuesday 15 December 2026 in Cairo.
    vi.useFakeTimers({ now: Date.UTC(2026, 11, 15, 8), toFake: ['Date'] })
  })
  afterEach(() => vi.useRealTimers())

  it('walks the days by arrow, names them, selects with Enter, and applies the range', async () => {
    initI18n('en')
    const applied: [Date, Date][] = []
    render(<RangeCalendar dayRule={cairo} initial={null} onApply={(from, to) => applied.push([from, to])} />)
    const today = screen.getByRole('button', { name: 'Tuesday, 15 December 2026' })
    expect(today).toHaveAttribute('tabindex', '0')
    expect(today).toHaveAttribute('aria-current', 'date')
    expect(screen.getAllByRole('row')).toHaveLength(6) // the weekday names and five weeks

    await userEvent.tab()
    await userEvent.tab() // past the previous-month button; the next-month one is disabled
    expect(today).toHaveFocus()
    await userEvent.keyboard('{ArrowUp}{Enter}{ArrowRight}{ArrowRight}{Enter}')
    expect(screen.getByRole('button', { name: 'Thursday, 10 December 2026' })).toHaveFocus()
    // The future stays out of reach.
    await userEvent.keyboard('{ArrowDown}')
    expect(today).toHaveFocus()

    // Page Up shows November with the same day in focus.
    await userEvent.keyboard('{PageUp}')
    expect(screen.getByRole('grid', { name: 'November 2026' })).toBeInTheDocument()
    expect(screen.getByRole('button', { name: 'Sunday, 15 November 2026' })).toHaveFocus()

    await userEvent.click(screen.getByRole('button', { name: 'Apply' }))
    expect(applied.map(([from, to]) => [from.toISOString(), to.toISOString()])).toEqual([
      ['2026-12-07T22:00:00.000Z', '2026-12-10T21:59:59.999Z'],
    ])
  })

  it('follows the eye right to left and names the days in Arabic', async () => {
    initI18n('ar')
    document.documentElement.dir = 'rtl'
    render(<RangeCalendar dayRule={cairo} initial={null} onApply={() => {}} />)
    const today = screen.getByRole('button', { current: 'date' })
    expect(today.getAttribute('aria-label')).toMatch(/^الثلاثاء/)
    today.focus()
    await userEvent.keyboard('{ArrowRight}')
    expect(document.activeElement?.getAttribute('aria-label')).toMatch(/^الاثنين/)
    document.documentElement.dir = 'ltr'
  })
})
