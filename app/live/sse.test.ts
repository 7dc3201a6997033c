import { describe, expect, it } from 'vitest'

import { stalePrefixes } from './sse'

describe('the cached answers an event makes stale', () => {
  it.each([
    ['resync', 'all'],
    ['branch.settings_changed', ['/branches']],
    ['org.settings_changed', ['/orgs', '/branches']],
    ['inventory.catalog_changed', ['/inventory', '/stocktakes', '/purchasing', '/reports', '/costing']],
    ['inventory.stock_changed', ['/inventory', '/stocktakes', '/purchasing', '/reports']],
    ['access.changed', ['/authz', '/users']],
    ['ticket.table_changed', ['/floor', '/open-tickets']],
    ['staff.employee_changed', ['/staff']],
    ['staff.rules_changed', ['/staff']],
    ['something.unknown', []],
  ] as const)('%s', (event, prefixes) => {
    expect(stalePrefixes(event)).toEqual(prefixes)
  })
})
