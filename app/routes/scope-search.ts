import { SCOPE_PRESETS, type ScopePreset } from '@/app/preferences/app-preferences'
import { optionalText } from './list-search'

export type ScopeSearch = {
  branchId?: string
  preset?: ScopePreset
  from?: string
  to?: string
}

function instant(raw: unknown): string | undefined {
  const text = optionalText(raw)
  return text !== undefined && !Number.isNaN(Date.parse(text)) ? text : undefined
}

/** The scope's search parameters on the application layout: a value that does not parse is absent. */
export function validateScopeSearch(search: Record<string, unknown>): ScopeSearch {
  const preset = SCOPE_PRESETS.includes(search.preset as ScopePreset)
    ? (search.preset as ScopePreset)
    : undefined
  return {
    branchId: optionalText(search.branchId),
    preset,
    from: instant(search.from),
    to: instant(search.to),
  }
}

export const SCOPE_PARAMS = ['branchId', 'preset', 'from', 'to'] as const

/** The scope's parameters of a search object, for links that keep the scope. */
export function scopeOf(search: Record<string, unknown>): ScopeSearch {
  return validateScopeSearch(search)
}
