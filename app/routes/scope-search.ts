import { SCOPE_PRESETS, type ScopePreset } from '@/app/preferences/app-preferences'
import { optionalText } from './list-search'

// The scope (branch and period) lives in the layout's search parameters. A custom period is written as
// `scopeFrom`/`scopeTo`, so list filters named `from`/`to` (an order's source, an attendance date range)
// keep their meaning on every screen. Addresses written before, with the period as `from`/`to` beside
// `preset=custom`, still open the same period: those are read as the scope's only when both are full
// instants (a date with a time), which no list filter ever is.

export type ScopeSearch = {
  branchId?: string
  preset?: ScopePreset
  scopeFrom?: string
  scopeTo?: string
}

function instant(raw: unknown): string | undefined {
  const text = optionalText(raw)
  return text !== undefined && text.includes('T') && !Number.isNaN(Date.parse(text)) ? text : undefined
}

/** The period an older address carries as `from`/`to`, if those are the scope's. */
function legacyRange(search: Record<string, unknown>) {
  const from = instant(search.from)
  const to = instant(search.to)
  return search.preset === 'custom' && from && to ? { from, to } : undefined
}

/**
 * The scope's search parameters on the application layout: a value that does not parse is absent. Other
 * parameters, `from` and `to` among them, are left to the screen.
 */
export function validateScopeSearch(search: Record<string, unknown>): ScopeSearch {
  const preset = SCOPE_PRESETS.includes(search.preset as ScopePreset)
    ? (search.preset as ScopePreset)
    : undefined
  const legacy = legacyRange(search)
  return {
    branchId: optionalText(search.branchId),
    preset,
    scopeFrom: instant(search.scopeFrom) ?? legacy?.from,
    scopeTo: instant(search.scopeTo) ?? legacy?.to,
  }
}

/** Search values that clear an older address's period, when its `from`/`to` are the scope's. */
export function clearedLegacyRange(search: Record<string, unknown>): { from?: undefined; to?: undefined } {
  return legacyRange(search) ? { from: undefined, to: undefined } : {}
}

export const SCOPE_PARAMS = ['branchId', 'preset', 'scopeFrom', 'scopeTo'] as const

/** The scope's parameters of a search object, for links that keep the scope. */
export function scopeOf(search: Record<string, unknown>): ScopeSearch {
  return validateScopeSearch(search)
}
