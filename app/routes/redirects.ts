// Old and alternative addresses that lead to a screen's current home. `keep` names the search
// parameters carried over ("all" carries every one); everything else is dropped.

export type RedirectRule = {
  from: string
  to: string
  keep?: readonly string[] | 'all'
  /** Replace the history entry instead of adding one. */
  replace?: boolean
}

export const REDIRECTS: readonly RedirectRule[] = [
  { from: '/users', to: '/access/users', keep: ['edit', 'branches'] },
  { from: '/permissions', to: '/access/roles', keep: ['user'] },
  { from: '/shifts', to: '/tills', keep: 'all', replace: true },
  { from: '/qr', to: '/settings/qr' },
  ...[
    '/analytics',
    '/reports/sales',
    '/insights/tables',
    '/insights/sales',
    '/insights/profitability',
    '/reports/operations/tables',
    '/reports/operations/profitability',
  ].map((from) => ({ from, to: '/reports/operations' })),
  { from: '/insights/inventory-reports', to: '/reports/inventory' },
  { from: '/inventory/reports', to: '/reports/inventory' },
  { from: '/menu', to: '/menu/items' },
  { from: '/menu/recipes', to: '/menu/items' },
  { from: '/menu/overrides', to: '/menu/pricing' },
  { from: '/delivery/channels', to: '/menu/pricing' },
  { from: '/inventory', to: '/inventory/today' },
  { from: '/inventory/items', to: '/inventory/ingredients' },
  { from: '/delivery', to: '/settings/delivery' },
  { from: '/delivery/settings', to: '/settings/delivery' },
  { from: '/delivery/zones', to: '/settings/delivery-zones' },
  { from: '/kitchen/stations', to: '/settings/kitchen-stations' },
  { from: '/kitchen/routing', to: '/settings/kitchen-routing' },
  { from: '/access', to: '/access/users' },
]

export function keptSearch(rule: RedirectRule, search: Record<string, unknown>): Record<string, unknown> {
  if (rule.keep === 'all') return { ...search }
  const out: Record<string, unknown> = {}
  for (const name of rule.keep ?? []) if (search[name] !== undefined) out[name] = search[name]
  return out
}

/** Where an address goes, or null when its path is not a redirect. Paths match exactly. */
export function resolveRedirect(
  path: string,
  search: Record<string, unknown>,
): { to: string; search: Record<string, unknown>; replace: boolean } | null {
  const normalised = path.length > 1 ? path.replace(/\/+$/, '') : path
  const rule = REDIRECTS.find((r) => r.from === normalised)
  if (!rule) return null
  return { to: rule.to, search: keptSearch(rule, search), replace: rule.replace ?? false }
}
