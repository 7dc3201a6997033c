import { describe, expect, it } from 'vitest'
import { businessDayOf, endOfBusinessDay, presetRange, startOfBusinessDay } from './business-calendar'
import { monthGrid, moveFocus, nextRangeDraft, saturdayFirstIndex } from './calendar-grid'
import { branchOptions, reconcileBranch, resolveActiveTimezone, type ScopeBranch } from './branch-rules'
import { ALL_BRANCHES_ID, deriveScope } from './use-scope'
import { initialScopeSearch } from '@/app/layout/layout-start'
import { clearedLegacyRange, validateScopeSearch } from '@/app/routes/scope-search'

const CAIRO = 'Africa/Cairo'
const day = (year: number, month: number, d: number) => ({ year, month, day: d })

describe('business days and presets (Cairo)', () => {
  // 2026-12-15 00:30 in Cairo (UTC+2) is 2026-12-14 22:30 UTC: already the 15th locally.
  const now = new Date('2026-12-14T22:30:00Z')

  it('takes the business day from the zone, not from UTC', () => {
    expect(businessDayOf(now, CAIRO)).toEqual(day(2026, 11, 15))
  })

  it('a day runs from local midnight to the last millisecond before the next', () => {
    expect(startOfBusinessDay(day(2026, 11, 15), CAIRO).toISOString()).toBe('2026-12-14T22:00:00.000Z')
    expect(endOfBusinessDay(day(2026, 11, 15), CAIRO).toISOString()).toBe('2026-12-15T21:59:59.999Z')
  })

  it.each([
    ['today', '2026-12-14T22:00:00.000Z', '2026-12-15T21:59:59.999Z'],
    ['yesterday', '2026-12-13T22:00:00.000Z', '2026-12-14T21:59:59.999Z'],
    ['7d', '2026-12-08T22:00:00.000Z', '2026-12-15T21:59:59.999Z'],
    ['30d', '2026-11-15T22:00:00.000Z', '2026-12-15T21:59:59.999Z'],
    ['mtd', '2026-11-30T22:00:00.000Z', '2026-12-15T21:59:59.999Z'],
  ] as const)('%s', (preset, from, to) => {
    const range = presetRange(preset, now, CAIRO)
    expect([range.from.toISOString(), range.to.toISOString()]).toEqual([from, to])
  })

  it('summer time shifts the bounds by the zone’s offset', () => {
    expect(startOfBusinessDay(day(2026, 6, 1), CAIRO).toISOString()).toBe('2026-06-30T21:00:00.000Z')
  })
})

describe('scope from the address', () => {
  it('defaults to all branches and the last 30 days', () => {
    const s = deriveScope({}, CAIRO)
    expect(s).toMatchObject({
      branchId: null,
      scopeBranchId: ALL_BRANCHES_ID,
      isAllBranches: true,
      preset: '30d',
    })
  })

  it('a custom preset without both bounds falls back to 30 days', () => {
    expect(deriveScope({ preset: 'custom', scopeFrom: '2026-01-01T00:00:00Z' }, CAIRO).preset).toBe('30d')
    const custom = deriveScope(
      { preset: 'custom', scopeFrom: '2026-01-01T00:00:00Z', scopeTo: '2026-01-02T00:00:00Z' },
      CAIRO,
    )
    expect(custom.preset).toBe('custom')
    expect(custom.to.toISOString()).toBe('2026-01-02T00:00:00.000Z')
  })

  it.each([
    // address → the scope's period, and what the screen's own `from`/`to` keep
    ['?from=pos', undefined, 'pos'],
    ['?from=2026-03-01&to=2026-03-31', undefined, '2026-03-01'],
    ['?preset=custom&from=2026-03-01&to=2026-03-31', undefined, '2026-03-01'],
    ['?preset=custom&from=2026-01-01T00:00:00Z&to=2026-01-02T00:00:00Z', '2026-01-01T00:00:00Z', undefined],
    [
      '?preset=custom&scopeFrom=2026-01-01T00:00:00Z&scopeTo=2026-01-02T00:00:00Z',
      '2026-01-01T00:00:00Z',
      undefined,
    ],
  ])('%s: period from %s, screen filter %s', (address, scopeFrom, screenFrom) => {
    const search = Object.fromEntries(new URLSearchParams(address))
    expect(validateScopeSearch(search).scopeFrom).toBe(scopeFrom)
    expect(clearedLegacyRange(search)).toEqual(
      screenFrom === undefined && scopeFrom ? { from: undefined, to: undefined } : {},
    )
  })

  it('an address without scope takes the stored one; a stored custom preset becomes 30 days', () => {
    expect(initialScopeSearch({ selectedBranchId: 'b', scopePreset: 'mtd' })).toEqual({
      branchId: 'b',
      preset: 'mtd',
    })
    expect(initialScopeSearch({ selectedBranchId: null, scopePreset: 'custom' })).toEqual({
      branchId: undefined,
      preset: '30d',
    })
  })
})

describe('period picker calendar', () => {
  it('weeks start on Saturday', () => {
    expect(saturdayFirstIndex(day(2026, 11, 12))).toBe(0) // a Saturday
    expect(saturdayFirstIndex(day(2026, 11, 18))).toBe(6) // a Friday
    const weeks = monthGrid(2026, 11)
    // December 2026 begins on a Tuesday: Saturday 28 Nov … Monday 30 Nov lead in.
    expect(weeks[0]!.slice(0, 4).map((c) => [c.day, c.inMonth])).toEqual([
      [28, false],
      [29, false],
      [30, false],
      [1, true],
    ])
    expect(weeks.every((w) => w.length === 7)).toBe(true)
    expect(weeks.flat().filter((c) => c.inMonth)).toHaveLength(31)
  })

  it('first click starts, second ends, an earlier second click swaps, a third starts again', () => {
    let draft = nextRangeDraft({ start: null, end: null }, day(2026, 11, 10))
    expect(draft).toEqual({ start: day(2026, 11, 10), end: null })
    expect(nextRangeDraft(draft, day(2026, 11, 12))).toEqual({
      start: day(2026, 11, 10),
      end: day(2026, 11, 12),
    })
    draft = nextRangeDraft(draft, day(2026, 11, 3))
    expect(draft).toEqual({ start: day(2026, 11, 3), end: day(2026, 11, 10) })
    expect(nextRangeDraft(draft, day(2026, 11, 5))).toEqual({ start: day(2026, 11, 5), end: null })
  })
})

describe('period picker calendar keys', () => {
  const wed = day(2026, 11, 9) // a Wednesday
  const latest = day(2026, 11, 15)
  it.each([
    ['ArrowRight', false, day(2026, 11, 10)],
    ['ArrowLeft', false, day(2026, 11, 8)],
    ['ArrowRight', true, day(2026, 11, 8)], // right to left, the arrows follow the eye
    ['ArrowLeft', true, day(2026, 11, 10)],
    ['ArrowDown', false, latest], // a week on is past the latest day: it stops there
    ['ArrowUp', false, day(2026, 11, 2)],
    ['Home', false, day(2026, 11, 5)], // the Saturday of its week
    ['End', false, day(2026, 11, 11)], // the Friday
    ['PageUp', false, day(2026, 10, 9)],
    ['Tab', false, null],
  ])('%s (right to left: %s) moves to %o', (key, rtl, to) => {
    expect(moveFocus(wed, key, rtl, latest)).toEqual(to)
  })

  it("a month back from the 31st lands on the shorter month's last day", () => {
    expect(moveFocus(day(2026, 2, 31), 'PageUp', false, latest)).toEqual(day(2026, 1, 28))
  })
})

describe('branch picker rules', () => {
  const branches: ScopeBranch[] = [
    { id: 'b1', name: 'Zamalek', timezone: 'Africa/Cairo' },
    { id: 'b2', name: 'Closed', is_active: false },
    { id: 'w1', name: 'Central store', kind: 'warehouse', timezone: 'Asia/Riyadh' },
  ]

  it('lists warehouses only on inventory pages, and never inactive places', () => {
    expect(branchOptions(branches, '/orders')).toEqual({ branches: [branches[0]], warehouses: [] })
    expect(branchOptions(branches, '/inventory/today').warehouses).toEqual([branches[2]])
  })

  it('leaving inventory with a warehouse selected clears it; returning selects it again', () => {
    const left = reconcileBranch({
      selectedId: 'w1',
      rememberedWarehouseId: null,
      branches,
      pathname: '/orders',
    })
    expect(left).toEqual({ select: null, rememberedWarehouseId: 'w1' })
    const back = reconcileBranch({
      selectedId: null,
      rememberedWarehouseId: 'w1',
      branches,
      pathname: '/inventory/today',
    })
    expect(back).toEqual({ select: 'w1', rememberedWarehouseId: null })
    const elsewhere = reconcileBranch({
      selectedId: null,
      rememberedWarehouseId: 'w1',
      branches,
      pathname: '/',
    })
    expect(elsewhere).toEqual({ rememberedWarehouseId: 'w1' })
  })

  it('the business zone: branch, else organisation (with the right), else first branch zone, else Cairo', () => {
    const base = { branches, orgTimezone: 'Europe/London' }
    expect(resolveActiveTimezone({ ...base, selectedBranch: branches[2], canReadOrgSettings: true })).toBe(
      'Asia/Riyadh',
    )
    expect(resolveActiveTimezone({ ...base, selectedBranch: null, canReadOrgSettings: true })).toBe(
      'Europe/London',
    )
    expect(resolveActiveTimezone({ ...base, selectedBranch: null, canReadOrgSettings: false })).toBe(
      'Africa/Cairo',
    )
    expect(
      resolveActiveTimezone({
        branches: [branches[2]!],
        orgTimezone: null,
        selectedBranch: null,
        canReadOrgSettings: false,
      }),
    ).toBe('Asia/Riyadh')
    expect(
      resolveActiveTimezone({
        branches: [],
        orgTimezone: null,
        selectedBranch: null,
        canReadOrgSettings: true,
      }),
    ).toBe('Africa/Cairo')
  })
})
