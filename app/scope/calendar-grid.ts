import { addDays, compareDays, type BusinessDay } from './business-calendar'

// The period picker's month calendar: weeks run Saturday to Friday.

export type GridCell = BusinessDay & { inMonth: boolean }

/** Index of a weekday in a Saturday-first week (Saturday 0 … Friday 6). */
export function saturdayFirstIndex(d: BusinessDay): number {
  return (new Date(Date.UTC(d.year, d.month, d.day)).getUTCDay() + 1) % 7
}

/** Whole weeks covering the month, padded with the neighbouring months' days. */
export function monthGrid(year: number, month: number): GridCell[][] {
  const first = { year, month, day: 1 }
  const lead = saturdayFirstIndex(first)
  const daysInMonth = new Date(Date.UTC(year, month + 1, 0)).getUTCDate()
  const cells: GridCell[] = []
  const total = Math.ceil((lead + daysInMonth) / 7) * 7
  for (let i = 0; i < total; i++) {
    const t = new Date(Date.UTC(year, month, 1 - lead + i))
    cells.push({
      year: t.getUTCFullYear(),
      month: t.getUTCMonth(),
      day: t.getUTCDate(),
      inMonth: t.getUTCMonth() === month,
    })
  }
  const weeks: GridCell[][] = []
  for (let i = 0; i < cells.length; i += 7) weeks.push(cells.slice(i, i + 7))
  return weeks
}

export type RangeDraft = { start: BusinessDay | null; end: BusinessDay | null }

/**
 * The range after a click: the first click sets the start, the second the end; a second click earlier
 * than the start swaps them; a click after a complete range starts a new one.
 */
export function nextRangeDraft(draft: RangeDraft, clicked: BusinessDay): RangeDraft {
  if (!draft.start || draft.end) return { start: clicked, end: null }
  if (compareDays(clicked, draft.start) < 0) return { start: clicked, end: draft.start }
  return { start: draft.start, end: clicked }
}

/**
 * The day a key moves the calendar's focus to, or null for keys it does not handle: arrows by a day
 * (mirrored right to left) and a week, Home and End to the week's ends, Page Up and Page Down by a month
 * (the day kept, or the month's last). Never past `latest`.
 */
export function moveFocus(
  day: BusinessDay,
  key: string,
  rtl: boolean,
  latest: BusinessDay,
): BusinessDay | null {
  const forward = rtl ? 'ArrowLeft' : 'ArrowRight'
  const back = rtl ? 'ArrowRight' : 'ArrowLeft'
  const next = (() => {
    switch (key) {
      case forward:
        return addDays(day, 1)
      case back:
        return addDays(day, -1)
      case 'ArrowDown':
        return addDays(day, 7)
      case 'ArrowUp':
        return addDays(day, -7)
      case 'Home':
        return addDays(day, -saturdayFirstIndex(day))
      case 'End':
        return addDays(day, 6 - saturdayFirstIndex(day))
      case 'PageUp':
      case 'PageDown': {
        const first = new Date(Date.UTC(day.year, day.month + (key === 'PageUp' ? -1 : 1), 1))
        const year = first.getUTCFullYear()
        const month = first.getUTCMonth()
        const last = new Date(Date.UTC(year, month + 1, 0)).getUTCDate()
        return { year, month, day: Math.min(day.day, last) }
      }
      default:
        return null
    }
  })()
  if (!next) return null
  return compareDays(next, latest) > 0 ? latest : next
}
