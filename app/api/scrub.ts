// Scrubbing of anything that leaves the application in a failure report: personal and secret values
// under telling keys, credentials and personal data inside free text, and structures cut at depth 12.

export const REDACTED = '[redacted]'
export const MAX_DEPTH = 12

const SENSITIVE_WORDS = [
  'phone', 'mobile', 'email', 'e_mail', 'mail', 'name', 'customer', 'address', 'street', 'city', 'building',
  'apartment', 'postcode', 'postal', 'zip', 'latitude', 'longitude', 'coord', 'location', 'national', 'nid',
  'passport', 'salary', 'wage', 'payslip', 'payroll', 'password', 'passwd', 'secret', 'otp', 'one_time',
  'onetime', 'token', 'cookie', 'signature', 'card', 'iban', 'bank', 'account_number', 'auth',
]
const SHORT_KEYS = new Set(['pin', 'otp', 'lat', 'lng', 'lon', 'dob', 'tel', 'user', 'owner', 'floor', 'ssn', 'cvv', 'code_otp'])

/** Keys whose values are personal or secret, compared without case and separators. */
export function isSensitiveKey(key: string): boolean {
  const k = key.toLowerCase().replace(/[-\s]/g, '_')
  if (SHORT_KEYS.has(k)) return true
  const squashed = k.replace(/_/g, '')
  if (/(^|_)pin($|_)/.test(k) || squashed.endsWith('pin')) return true
  return SENSITIVE_WORDS.some((w) => k.includes(w) || squashed.includes(w.replace(/_/g, '')))
}

const TEXT_RULES: [RegExp, (m: string, ...g: string[]) => string][] = [
  // credentials after a scheme word
  [/\b(bearer|basic|token)(\s*[:=]?\s*)[A-Za-z0-9._~+/=-]+/gi, (_m, word, sep) => `${word}${sep}${REDACTED}`],
  // e-mail addresses
  [/[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}/g, () => REDACTED],
  // key=value (or key: value) pairs with a telling key
  [
    /\b([A-Za-z_][A-Za-z0-9_-]*)(=|:\s?)("[^"]*"|[^\s&,;"]+)/g,
    (m, key, sep) => (isSensitiveKey(key) ? `${key}${sep}${REDACTED}` : m),
  ],
  // slugs of public ordering links
  [/(\/public\/(?:[a-z-]+\/)?)([A-Za-z0-9_-]+)/g, (_m, prefix) => `${prefix}${REDACTED}`],
  // phone numbers: 9 to 15 digits, international (+ or 00) or local Egyptian form, spaces or dashes allowed
  [/(?<![\w])(?:\+|00)?\d(?:[\s-]?\d){8,14}(?![\w])/g, () => REDACTED],
]

export function scrubText(text: string): string {
  let out = text
  for (const [pattern, replace] of TEXT_RULES) out = out.replace(pattern, replace as never)
  return out
}

/** A deep copy with sensitive values replaced; deeper than 12 levels becomes "[truncated]". */
export function scrub(value: unknown, depth = 0, seen = new WeakSet<object>()): unknown {
  if (typeof value === 'string') return scrubText(value)
  if (value === null || typeof value !== 'object') return value
  if (depth >= MAX_DEPTH) return '[truncated]'
  if (seen.has(value)) return '[circular]'
  seen.add(value)
  if (Array.isArray(value)) return value.map((v) => scrub(v, depth + 1, seen))
  const out: Record<string, unknown> = {}
  for (const [key, v] of Object.entries(value)) {
    out[key] = isSensitiveKey(key) && v !== null && v !== undefined ? REDACTED : scrub(v, depth + 1, seen)
  }
  return out
}
