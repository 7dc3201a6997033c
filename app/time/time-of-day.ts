import type { Language } from '@/app/preferences/app-preferences'

// Times of day as the forms hold them: "HH:MM" texts on a 24-hour clock. Typed input is forgiving
// (Arabic digits, am/pm words in both languages, "930" for 9:30); what is stored is always "HH:MM".

const MINUTES_PER_DAY = 1440
const two = (n: number) => String(n).padStart(2, '0')

/** "H:MM" or "HH:MM" with hours 0-23 and minutes 0-59 → "HH:MM"; anything else → "". */
export function normalize(text: string | null | undefined): string {
  const match = /^(\d{1,2}):(\d{2})$/.exec(text ?? '')
  if (!match) return ''
  const hours = Number(match[1])
  const minutes = Number(match[2])
  if (hours > 23 || minutes > 59) return ''
  return `${two(hours)}:${two(minutes)}`
}

/** Minutes since midnight of an "HH:MM" text, or null when it is not a time. */
export function minutesOfDay(text: string | null | undefined): number | null {
  const normal = normalize(text)
  if (!normal) return null
  return Number(normal.slice(0, 2)) * 60 + Number(normal.slice(3))
}

/** Minutes since midnight → "HH:MM", wrapping around the day in either direction. */
export function fromMinutes(minutes: number): string {
  const wrapped = ((Math.round(minutes) % MINUTES_PER_DAY) + MINUTES_PER_DAY) % MINUTES_PER_DAY
  return `${two(Math.floor(wrapped / 60))}:${two(wrapped % 60)}`
}

const MORNING = new Set(['a', 'am', 'ص', 'صباحا', 'صباحًا', 'صباح'])
const AFTERNOON = new Set(['p', 'pm', 'م', 'مساء', 'مساءً', 'مساءا'])

function latinDigits(text: string): string {
  return text
    .replace(/[\u0660-\u0669]/g, (c) => String(c.charCodeAt(0) - 0x0660))
    .replace(/[\u06f0-\u06f9]/g, (c) => String(c.charCodeAt(0) - 0x06f0))
}

/** Splits a trailing morning/afternoon word off the text. */
function dayPeriod(text: string): { rest: string; period: 'am' | 'pm' | null } {
  const match = /^(.*?)\s*([a-z][a-z.]*|[\u0621-\u064a][\u0621-\u0652]*)$/u.exec(text)
  if (!match) return { rest: text, period: null }
  const word = match[2]!.replace(/\./g, '') // "a.m." counts as "am"
  if (MORNING.has(word)) return { rest: match[1]!, period: 'am' }
  if (AFTERNOON.has(word)) return { rest: match[1]!, period: 'pm' }
  return { rest: text, period: null }
}

function hoursAndMinutes(text: string): [number, number] | null {
  const separated = /^(\d{1,2})[:.,٫ ](\d{1,2})$/.exec(text)
  if (separated) return [Number(separated[1]), Number(separated[2])]
  const bare = /^(\d{1,4})$/.exec(text)
  if (!bare) return null
  const digits = bare[1]!
  if (digits.length <= 2) return [Number(digits), 0]
  return [Number(digits.slice(0, -2)), Number(digits.slice(-2))]
}

/** A time typed by a user → "HH:MM", or "" when it is not one. */
export function parseTyped(input: string | null | undefined): string {
  const text = latinDigits(input ?? '')
    .trim()
    .toLowerCase()
    .replace(/\s+/g, ' ')
  if (!text) return ''
  const { rest, period } = dayPeriod(text)
  const parts = hoursAndMinutes(rest.trim())
  if (!parts) return ''
  let hours = parts[0]
  const minutes = parts[1]
  if (minutes > 59) return ''
  if (period) {
    if (hours < 1 || hours > 12) return ''
    if (period === 'am') hours = hours === 12 ? 0 : hours
    else hours = hours === 12 ? 12 : hours + 12
  } else {
    if (hours === 24 && minutes === 0) hours = 0
    if (hours > 23) return ''
  }
  return `${two(hours)}:${two(minutes)}`
}

/** "HH:MM" for display: 12-hour with AM/PM (ص/م in Arabic), or 24-hour when asked. */
export function display(language: Language, text: string | null | undefined, clock24 = false): string {
  const minutes = minutesOfDay(text)
  if (minutes === null) return text ?? ''
  const hours = Math.floor(minutes / 60)
  const mins = minutes % 60
  if (clock24) return `${two(hours)}:${two(mins)}`
  const twelve = hours % 12 === 0 ? 12 : hours % 12
  const morning = hours < 12
  const word = language === 'ar' ? (morning ? 'ص' : 'م') : morning ? 'AM' : 'PM'
  return `${twelve}:${two(mins)} ${word}`
}

/** Minutes from start to end, wrapping past midnight when the end is earlier; 0 when equal. */
export function span(start: string, end: string): number {
  const a = minutesOfDay(start)
  const b = minutesOfDay(end)
  if (a === null || b === null) return 0
  return (((b - a) % MINUTES_PER_DAY) + MINUTES_PER_DAY) % MINUTES_PER_DAY
}

/** True when the end is earlier than the start (the shift runs past midnight). */
export function overnight(start: string, end: string): boolean {
  const a = minutesOfDay(start)
  const b = minutesOfDay(end)
  return a !== null && b !== null && b < a
}

const LONGEST_LIKELY_SPAN = 840

/**
 * An end time typed earlier than the start that would make a span over 14 hours is most likely a
 * 12-hour slip (09:00 to 05:00 meant 17:00): suggest the end 12 hours later if that stays on the day.
 */
export function suggestedEnd(start: string, end: string): string | null {
  const a = minutesOfDay(start)
  const b = minutesOfDay(end)
  if (a === null || b === null || b >= a) return null
  if (span(start, end) <= LONGEST_LIKELY_SPAN) return null
  const later = b + 720
  return later < MINUTES_PER_DAY && later > a ? fromMinutes(later) : null
}

/** "HH:MM" every `step` minutes from 00:00. */
export function slots(step = 15): string[] {
  const out: string[] = []
  for (let m = 0; m < MINUTES_PER_DAY; m += step) out.push(fromMinutes(m))
  return out
}

export function roundToStep(minutes: number, step = 15): number {
  return Math.round(minutes / step) * step
}

/** "45 min", "2 h", "1 h 30 min"; in Arabic "45 د", "2 س", "1 س 30 د". */
export function minutesText(language: Language, minutes: number): string {
  const total = Math.max(0, Math.round(minutes))
  const hours = Math.floor(total / 60)
  const mins = total % 60
  const [h, m] = language === 'ar' ? ['س', 'د'] : ['h', 'min']
  if (hours === 0) return `${mins} ${m}`
  if (mins === 0) return `${hours} ${h}`
  return `${hours} ${h} ${mins} ${m}`
}
