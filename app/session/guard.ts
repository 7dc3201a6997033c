import { redirect } from '@tanstack/react-router'
import { sessionStoreState, signOut } from './session'

// The sign-in guard in front of every route that needs a session. It reads only the token's `exp`
// (never trusts it for anything else: the service checks the token on every call) and allows 30 s of
// clock difference between this computer and the service.

export const EXPIRY_GRACE_SECONDS = 30

function decodeBase64Url(part: string): string {
  const base64 = part.replace(/-/g, '+').replace(/_/g, '/')
  const padded = base64 + '='.repeat((4 - (base64.length % 4)) % 4)
  const binary = atob(padded)
  const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0))
  return new TextDecoder().decode(bytes)
}

/** The token's `exp` in seconds, or null when the token cannot be read (then it counts as unexpired). */
export function tokenExpiry(token: string): number | null {
  const parts = token.split('.')
  if (parts.length !== 3 || !parts[1]) return null
  try {
    const payload = JSON.parse(decodeBase64Url(parts[1])) as { exp?: unknown }
    return typeof payload.exp === 'number' && Number.isFinite(payload.exp) ? payload.exp : null
  } catch {
    return null
  }
}

export function isTokenExpired(token: string, nowMs: number = Date.now()): boolean {
  const exp = tokenExpiry(token)
  return exp !== null && nowMs / 1000 > exp + EXPIRY_GRACE_SECONDS
}

/**
 * Where the sign-in page may send the user afterwards: only a path of this application. Anything else
 * (another origin, a protocol-relative or backslash address, a script URL) goes to "/".
 */
export function safeRedirect(target: unknown): string {
  if (typeof target !== 'string' || !target.startsWith('/')) return '/'
  if (
    target.startsWith('//') ||
    target.startsWith('/\\') ||
    [...target].some((c) => c.charCodeAt(0) < 0x20 || c === '\\')
  )
    return '/'
  try {
    const url = new URL(target, 'http://tavro.invalid')
    if (url.origin !== 'http://tavro.invalid') return '/'
    return `${url.pathname}${url.search}${url.hash}`
  } catch {
    return '/'
  }
}

type GuardLocation = { href: string }

/** For `beforeLoad`: no token, or one expired beyond the grace, goes to the sign-in page. */
export function requireSignIn({ location }: { location: GuardLocation }, nowMs: number = Date.now()) {
  const { token } = sessionStoreState.get()
  if (!token) throw redirect({ to: '/login', search: { redirect: location.href } })
  if (isTokenExpired(token, nowMs)) {
    signOut()
    throw redirect({ to: '/login', search: { redirect: location.href } })
  }
}

/** For the sign-in and sign-up pages: a signed-in user goes to the dashboard. */
export function redirectIfSignedIn() {
  if (sessionStoreState.get().token) throw redirect({ to: '/' })
}
