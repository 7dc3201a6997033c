import { UtensilsIcon } from 'lucide-react'
import { describe, expect, it } from 'vitest'
import { SIGNED_OUT_VIEW, type PermissionView } from '@/app/access/use-permissions'
import '@/app/router'
import { NAVIGATION, type NavLeaf } from './navigation'
import { routeRequires } from '@/app/routes/route-access'
import { activeLeafPath, foldGroup, isLeafVisible, leavesOf, visibleNavigation } from './nav-rules'

const view = (permissions: string[], extra: Partial<PermissionView> = {}): PermissionView => ({
  ...SIGNED_OUT_VIEW,
  permissions: new Set(permissions),
  ...extra,
})

const labels = (v: PermissionView) =>
  visibleNavigation(NAVIGATION, v).map((g) => [g.label, leavesOf([g]).map((l) => l.to)])

describe('navigation visibility', () => {
  it('a user without permissions sees only Overview (Dashboard) and Setup (Settings)', () => {
    expect(labels(view([]))).toEqual([
      ['Overview', ['/']],
      ['Setup', ['/settings']],
    ])
  })

  it('one permission shows exactly the entries that list it, keeping folders with a visible leaf', () => {
    const groups = visibleNavigation(NAVIGATION, view(['menu.items.edit']))
    const catalog = groups.find((g) => g.key === 'catalog')!
    expect(catalog.entries).toHaveLength(1)
    expect(leavesOf([catalog]).map((l) => l.to)).toEqual(['/menu/pricing'])
  })

  it('any one of a leaf’s permissions is enough', () => {
    const tos = leavesOf(visibleNavigation(NAVIGATION, view(['purchasing.orders.read']))).map((l) => l.to)
    expect(tos).toContain('/reports/financial')
    expect(tos).toContain('/inventory/purchasing')
    expect(tos).not.toContain('/inventory/today')
  })

  it('Organizations only for platform administrators, who also see every permissioned entry', () => {
    const admin = leavesOf(visibleNavigation(NAVIGATION, view([], { isPlatformAdmin: true }))).map(
      (l) => l.to,
    )
    expect(admin).toContain('/orgs')
    expect(admin).toContain('/access/users')
    const owner = leavesOf(visibleNavigation(NAVIGATION, view(['branches.read']))).map((l) => l.to)
    expect(owner).not.toContain('/orgs')
  })

  it('an entry without its own list follows what its route requires', () => {
    const tos = (v: PermissionView) => leavesOf(visibleNavigation(NAVIGATION, v)).map((l) => l.to)
    expect(tos(view(['orders.read']))).not.toContain('/branches')
    expect(tos(view(['branches.read']))).toContain('/branches')
    expect(tos(view(['staff.permissions.read']))).toContain('/access/users')
  })

  it('an entry and its route cannot disagree: the route’s list is the only one, and it wins', () => {
    const declared = leavesOf(NAVIGATION).filter((l) => routeRequires(l.to) !== undefined)
    expect(declared.map((l) => l.to)).toEqual(expect.arrayContaining(['/branches', '/access/users']))
    for (const l of declared) {
      // A repeated list would go stale the day the route's changes.
      expect(l.permissions, l.to).toBeUndefined()
      // (with set-up left, so the set-up entry is offered at all)
      const left = { staffSetupIncomplete: true }
      for (const capability of routeRequires(l.to)!)
        expect(isLeafVisible(l, view([capability], left)), `${l.to} with ${capability}`).toBe(true)
      expect(isLeafVisible(l, view(['unrelated.capability'], left)), l.to).toBe(false)
    }
    // Even an entry that names its own list follows the route's.
    const stale: NavLeaf = { ...declared[0]!, permissions: ['orders.read'] }
    expect(isLeafVisible(stale, view(['orders.read']))).toBe(false)
    expect(isLeafVisible(stale, view([...routeRequires(stale.to)!]))).toBe(true)
  })

  it('staff set-up shows only while the checklist is incomplete and the user may edit rules', () => {
    const tos = (v: PermissionView) => leavesOf(visibleNavigation(NAVIGATION, v)).map((l) => l.to)
    expect(tos(view(['hr.rules.edit']))).not.toContain('/staff/setup')
    expect(tos(view(['hr.rules.edit'], { staffSetupIncomplete: true }))).toContain('/staff/setup')
    expect(tos(view(['hr.staff.read'], { staffSetupIncomplete: true }))).not.toContain('/staff/setup')
  })

  it('the menu folder lists its leaves in the documented order', () => {
    const all = visibleNavigation(NAVIGATION, view([], { isPlatformAdmin: true }))
    const folder = all.find((g) => g.key === 'catalog')!.entries[0]!
    expect(folder.kind === 'folder' && folder.leaves.map((l) => l.label)).toEqual([
      'Items',
      'Choice groups',
      'Combos',
      'Deals',
      'Pricing & Availability',
      'Recipe bases',
      'Packaging rules',
    ])
  })
})

describe('group folding', () => {
  const six: NavLeaf[] = Array.from({ length: 6 }, (_, i) => ({
    kind: 'leaf',
    labelKey: `x${i}`,
    label: `Entry ${i + 1}`,
    icon: UtensilsIcon,
    to: `/entry-${i + 1}`,
  }))

  it('six entries show four and count two more', () => {
    const { shown, hiddenCount } = foldGroup(six, '/', false)
    expect(shown.map((e) => e.to)).toEqual(['/entry-1', '/entry-2', '/entry-3', '/entry-4'])
    expect(hiddenCount).toBe(2)
  })

  it('all six show on the sixth entry’s page, or beneath it', () => {
    expect(foldGroup(six, '/entry-6', false)).toMatchObject({ hiddenCount: 0 })
    expect(foldGroup(six, '/entry-6/detail', false).shown).toHaveLength(6)
  })

  it('all six show when unfolded; four or fewer never fold', () => {
    expect(foldGroup(six, '/', true).shown).toHaveLength(6)
    expect(foldGroup(six.slice(0, 4), '/', false)).toMatchObject({ hiddenCount: 0, foldable: false })
  })

  it('the reports group of a platform administrator folds to four with five more', () => {
    const reports = visibleNavigation(NAVIGATION, view([], { isPlatformAdmin: true })).find(
      (g) => g.key === 'reports',
    )!
    expect(foldGroup(reports.entries, '/', false).hiddenCount).toBe(5)
    expect(foldGroup(reports.entries, '/reports/tills', false).hiddenCount).toBe(0)
  })
})

describe('active entry', () => {
  const paths = leavesOf(NAVIGATION).map((l) => l.to)

  it.each([
    ['/', '/'],
    ['/orders', '/orders'],
    ['/menu/items/42', '/menu/items'],
    ['/settings/loyalty', '/settings/loyalty'],
    ['/settings/brand', '/settings'],
    ['/access/roles', null],
    ['/ordersx', null],
    ['/unknown', null],
  ])('on %s the active entry is %s', (pathname, expected) => {
    expect(activeLeafPath(paths, pathname)).toBe(expected)
  })
})
