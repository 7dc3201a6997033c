import { business_date_cut, local_instant, week_start } from '@/app/core'
import { addDaysToKey } from '@/app/time/business-calendar'
import { dayStartMinutes, dayStartText } from '@/app/time/business-day'

export type DayStartPreview = {
  /** The wall-clock time of the example order, "01:30". */
  time: string
  /** The day it is taken on and the business day it counts on, "YYYY-MM-DD". */
  takenOn: string
  countsOn: string
}

/**
 * The dialog's example of a day start: an order half-way between midnight and the start, on the Friday of this
 * week, and the day the core's calendar counts it on. Null at midnight or for a start that is not valid.
 */
export function dayStartPreview(zone: string, dayStartsAt: string, today: string): DayStartPreview | null {
  const cutover = dayStartMinutes(dayStartsAt)
  if (!cutover) return null
  try {
    const friday = addDaysToKey(week_start(today), 6)
    const minutes = Math.floor(cutover / 2)
    const countsOn = business_date_cut(zone, local_instant(zone, friday, 0, minutes), cutover)
    return { time: dayStartText(minutes), takenOn: friday, countsOn }
  } catch {
    return null // an unknown zone while it is being picked: no example
  }
}
