// The business wall clock for export date cells and file names. The core's calendar
// (local_parts) is the authority on it; until the core's wrapper is part of the application this
// reads the same tz rules from the platform, which the web view carries for every IANA zone.
import type { LocalParts, LocalPartsFn } from './types'

const formatters = new Map<string, Intl.DateTimeFormat>()

function formatter(timeZone: string): Intl.DateTimeFormat {
  let f = formatters.get(timeZone)
  if (!f) {
    f = new Intl.DateTimeFormat('en-GB', {
      timeZone,
      year: 'numeric',
      month: '2-digit',
      day: '2-digit',
      hour: '2-digit',
      minute: '2-digit',
      hourCycle: 'h23',
    })
    formatters.set(timeZone, f)
  }
  return f
}

export const platformLocalParts: LocalPartsFn = (instantMs, timeZone): LocalParts => {
  const p = Object.fromEntries(
    formatter(timeZone)
      .formatToParts(new Date(instantMs))
      .map((x) => [x.type, x.value]),
  )
  return { date: `${p.year}-${p.month}-${p.day}`, hour: Number(p.hour), minute: Number(p.minute) }
}

export const exportLocalParts: LocalPartsFn = platformLocalParts
