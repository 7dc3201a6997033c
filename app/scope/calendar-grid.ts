import { compareDays, type BusinessDay } from './business-calendar'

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
