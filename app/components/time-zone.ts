import type { TFunction } from 'i18next'

// How a business time zone is named on screen: "Cairo time" for the default zone, otherwise the zone's
// city ("Europe/Paris" → "Paris time"; "America/Argentina/Buenos_Aires" → "Buenos Aires time").

export function zoneCity(zone: string): string {
  const last = zone.split('/').pop() ?? zone
  return last.replace(/_/g, ' ')
}

export function timeZoneLabel(t: TFunction, zone: string): string {
  if (zone === 'Africa/Cairo') return t('timezones.cairo')
  return t('timezones.cityTime', { city: zoneCity(zone) })
}

/** The choices of the picker: the service's list, with a current value it does not list kept first. */
export function zoneChoices(
  listed: readonly string[] | undefined,
  current: string | null | undefined,
): string[] {
  const zones = [...(listed ?? [])]
  if (current && !zones.includes(current)) zones.unshift(current)
  return zones
}

/** Matches a search against the zone name and its city, ignoring case, "_" and "/". */
export function zoneMatches(zone: string, query: string): boolean {
  const norm = (s: string) => s.toLowerCase().replace(/[_/]/g, ' ').trim()
  const q = norm(query)
  return q === '' || norm(zone).includes(q)
}
