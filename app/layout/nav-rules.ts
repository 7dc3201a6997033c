import { hasAny, type PermissionView } from '@/app/access/use-permissions'
import { routeRequires } from '@/app/routes/route-access'
import type { NavEntry, NavGroup, NavLeaf } from './navigation'

// The rules of the navigation, kept apart from the components so they can be checked directly.

export function isLeafVisible(leaf: NavLeaf, view: PermissionView): boolean {
  // What the route declares is what the page checks, so it wins; an entry's own list only stands in for a
  // route that declares none yet.
  const permissions = routeRequires(leaf.to) ?? leaf.permissions ?? []
  if (leaf.superAdminOnly) return view.isPlatformAdmin
  if (leaf.setupOnly) return view.staffSetupIncomplete && hasAny(view, permissions)
  if (permissions.length > 0) return hasAny(view, permissions)
  return true
}

/** The groups as the user sees them: hidden leaves dropped, then empty folders, then empty groups. */
export function visibleNavigation(groups: readonly NavGroup[], view: PermissionView): NavGroup[] {
  const out: NavGroup[] = []
  for (const group of groups) {
    const entries: NavEntry[] = []
    for (const entry of group.entries) {
      if (entry.kind === 'leaf') {
        if (isLeafVisible(entry, view)) entries.push(entry)
      } else {
        const leaves = entry.leaves.filter((l) => isLeafVisible(l, view))
        if (leaves.length > 0) entries.push({ ...entry, leaves })
      }
    }
    if (entries.length > 0) out.push({ ...group, entries })
  }
  return out
}

export function leavesOf(groups: readonly NavGroup[]): NavLeaf[] {
  return groups.flatMap((g) => g.entries.flatMap((e) => (e.kind === 'leaf' ? [e] : e.leaves)))
}

export function isUnder(pathname: string, base: string): boolean {
  if (base === '/') return pathname === '/'
  return pathname === base || pathname.startsWith(base + '/')
}

/**
 * The path of the active leaf: the longest navigation path that equals the current path or lies above
 * it. The dashboard ("/") is active only on "/" exactly.
 */
export function activeLeafPath(paths: readonly string[], pathname: string): string | null {
  let best: string | null = null
  for (const path of paths) {
    if (isUnder(pathname, path) && (best === null || path.length > best.length)) best = path
  }
  return best
}

export function entryContains(entry: NavEntry, pathname: string): boolean {
  return entry.kind === 'leaf' ? isUnder(pathname, entry.to) : isUnder(pathname, entry.base)
}

export const FOLD_LIMIT = 4

/**
 * Group folding: more than four visible entries show the first four and a toggle for the rest, unless
 * the group is unfolded or the current path lies under one of the hidden entries.
 */
export function foldGroup<E extends NavEntry>(
  entries: readonly E[],
  pathname: string,
  unfolded: boolean,
): { shown: readonly E[]; hiddenCount: number; foldable: boolean } {
  if (entries.length <= FOLD_LIMIT) return { shown: entries, hiddenCount: 0, foldable: false }
  const hidden = entries.slice(FOLD_LIMIT)
  if (unfolded || hidden.some((e) => entryContains(e, pathname)))
    return { shown: entries, hiddenCount: 0, foldable: true }
  return { shown: entries.slice(0, FOLD_LIMIT), hiddenCount: hidden.length, foldable: true }
}
