// Reading a branch's pin from what an owner pastes (a maps link or bare coordinates), and the radius around it.
export const RADIUS = { min: 10, max: 5000, step: 50, default: 200 } as const

export type Pin = { latitude: number; longitude: number }
export type PinReading = { pin: Pin } | { error: 'shortLink' | 'notOnEarth' | 'nothing' }

const round6 = (n: number) => Math.round(n * 1e6) / 1e6
const NUM = String.raw`(-?\d{1,3}(?:\.\d+)?)`

/** A pasted maps link or "lat, lng" → a pin rounded to 6 decimals, or why it could not be read. */
export function readPin(pasted: string): PinReading {
  let text = pasted
    .replace(/[\u0660-\u0669]/g, (d) => String(d.charCodeAt(0) - 0x0660))
    .replace(/\u060C/g, ',')
    .replace(/\u066B/g, '.')
    .trim()
  try {
    text = decodeURIComponent(text)
  } catch {
    // Not URL-encoded: read as it is.
  }
  if (/^(https?:\/\/)?(maps\.app\.goo\.gl|goo\.gl\/maps)\//i.test(text)) return { error: 'shortLink' }
  const shapes = [
    new RegExp(String.raw`!3d${NUM}!4d${NUM}`),
    new RegExp(String.raw`[?&](?:q|query|ll|destination|daddr|center|sll)=(?:loc:)?${NUM},\s*${NUM}`),
    new RegExp(String.raw`^geo:${NUM},${NUM}`),
    new RegExp(String.raw`@${NUM},${NUM}`),
    new RegExp(String.raw`^${NUM}(?:\s*,\s*|\s+)${NUM}$`),
  ]
  for (const shape of shapes) {
    const m = shape.exec(text)
    if (!m) continue
    const latitude = Number(m[1])
    const longitude = Number(m[2])
    if (Math.abs(latitude) > 90 || Math.abs(longitude) > 180) return { error: 'notOnEarth' }
    return { pin: { latitude: round6(latitude), longitude: round6(longitude) } }
  }
  return { error: 'nothing' }
}

/** A pin outside Egypt's box is only worth a second look, never refused. */
export function outsideEgypt(p: Pin): boolean {
  return p.latitude < 21.5 || p.latitude > 32 || p.longitude < 24.5 || p.longitude > 37
}

export function radiusInRange(r: number | null): boolean {
  return r !== null && Number.isFinite(r) && r >= RADIUS.min && r <= RADIUS.max
}
