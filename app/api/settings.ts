// The client settings fixed at build time. They are checked once at start: a bad API base stops the
// application with a plain message rather than sending requests somewhere unintended.

export type ApiSettings = { apiBase: string }

export class InvalidSettingsError extends Error {
  constructor(readonly fields: Record<string, string>) {
    super('Invalid environment variables — see console.')
    this.name = 'InvalidSettingsError'
  }
}

export const DEFAULT_API_BASE = 'http://localhost:8080'

/** An absolute http(s) URL, or a root-relative path: "/" not followed by another "/", then no white space. */
export function checkApiBase(value: string): string | null {
  if (value.startsWith('/')) {
    return /^\/(?!\/)\S*$/.test(value) ? null : 'a root-relative API base looks like /api'
  }
  try {
    const url = new URL(value)
    if (url.protocol !== 'http:' && url.protocol !== 'https:') return 'must be an http or https URL'
    return null
  } catch {
    return 'must be an absolute URL or a root-relative path'
  }
}

export function parseApiSettings(env: { VITE_API_BASE?: string }): ApiSettings {
  const apiBase = env.VITE_API_BASE === undefined || env.VITE_API_BASE === '' ? DEFAULT_API_BASE : env.VITE_API_BASE
  const problem = checkApiBase(apiBase)
  if (problem) {
    const fields = { VITE_API_BASE: problem }
    console.error('Invalid environment variables:', fields)
    throw new InvalidSettingsError(fields)
  }
  return { apiBase: apiBase.replace(/\/+$/, '') || '/' }
}
