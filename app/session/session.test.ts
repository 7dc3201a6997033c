import { afterEach, describe, expect, it, vi } from 'vitest'
import { getScopeHeadersState } from '@/app/api/client'
import { preferences, preferencesStore } from '@/app/preferences/app-preferences'
import { queryClient } from '@/app/query-client'
import { sessionStore } from '@/app/storage/guarded-storage'
import type { CurrentUser } from './current-user'
import {
  forcedSignOut,
  resetForcedSignOut,
  sanitizeSession,
  scopeFor,
  signIn,
  signOut,
  startSession,
} from './session'

const teller: CurrentUser = {
  id: 'u-t',
  name: 'Tamer',
  email: 't@example.test',
  role: 'teller',
  org_id: 'org-1',
  branch_id: 'br-home',
}
const admin: CurrentUser = { ...teller, id: 'u-a', role: 'super_admin', org_id: null, branch_id: null }

startSession()
afterEach(() => {
  signOut()
  resetForcedSignOut()
})

describe('scope headers', () => {
  it.each([
    [
      'a teller always sends their own branch',
      teller,
      { selectedOrgId: 'x', selectedBranchId: null },
      'org-1',
      'br-home',
    ],
    [
      'a branch manager always sends their home branch, whatever is selected',
      { ...teller, role: 'branch_manager' },
      { selectedOrgId: null, selectedBranchId: 'br-2' },
      'org-1',
      'br-home',
    ],
    [
      'a manager without a home branch sends the selected one',
      { ...teller, role: 'branch_manager', branch_id: null },
      { selectedOrgId: null, selectedBranchId: 'br-2' },
      'org-1',
      'br-2',
    ],
    [
      'an owner sends the selected branch (none for all)',
      { ...teller, role: 'org_admin', branch_id: 'br-home' },
      { selectedOrgId: 'x', selectedBranchId: null },
      'org-1',
      null,
    ],
    [
      'a platform administrator sends the chosen organisation',
      admin,
      { selectedOrgId: 'org-9', selectedBranchId: 'br-9' },
      'org-9',
      'br-9',
    ],
  ] as const)('%s', (_name, user, prefs, orgId, branchId) => {
    expect(scopeFor(user as CurrentUser, prefs)).toEqual({ orgId, branchId })
  })

  it('follows sign-in and the preferences: a teller with all branches in the scope bar still sends their own', () => {
    signIn('tok', teller)
    preferences.setSelectedBranch(null)
    expect(getScopeHeadersState()).toMatchObject({ token: 'tok', orgId: 'org-1', branchId: 'br-home' })
    signIn('tok2', admin)
    preferences.setSelectedOrg('org-7', null)
    expect(getScopeHeadersState()).toMatchObject({ token: 'tok2', orgId: 'org-7', branchId: null })
  })
})

describe('sign-out', () => {
  it('clears token, selection, cached answers and remembered filters but keeps language and theme', () => {
    preferences.setLanguage('ar')
    signIn('tok', admin)
    preferences.setSelectedOrg('org-7', 'logo.png')
    preferences.setSelectedBranch('br-1')
    sessionStore.setItem('tavro.list.u-a:org-7:/orders', '{"search":{"status":"voided"}}')
    sessionStore.setItem('tavro.onboarding.skip', '1')
    queryClient.setQueryData(['/branches', { org_id: 'org-7' }], { data: [{ id: 'br-1' }] })
    signOut()
    expect(queryClient.getQueryCache().getAll()).toEqual([])
    expect(getScopeHeadersState()).toMatchObject({ token: null, orgId: null, branchId: null })
    expect(preferencesStore.get()).toMatchObject({
      selectedOrgId: null,
      selectedBranchId: null,
      language: 'ar',
    })
    expect(sessionStore.getItem('tavro.list.u-a:org-7:/orders')).toBeNull()
    expect(sessionStore.getItem('tavro.onboarding.skip')).toBe('1')
    preferences.setLanguage('en')
  })

  it('a forced sign-out happens once per page load and reloads the sign-in page with the way back', () => {
    signIn('tok', teller)
    const assign = vi.fn()
    const location = { pathname: '/orders', search: '?status=voided&page=2', assign }
    forcedSignOut(location)
    forcedSignOut(location)
    expect(assign).toHaveBeenCalledTimes(1)
    expect(assign).toHaveBeenCalledWith('/login?redirect=%2Forders%3Fstatus%3Dvoided%26page%3D2')
    expect(getScopeHeadersState().token).toBeNull()
  })

  it('on the sign-in page a forced sign-out does not navigate', () => {
    signIn('tok', teller)
    const assign = vi.fn()
    forcedSignOut({ pathname: '/login', search: '?redirect=%2F', assign })
    expect(assign).not.toHaveBeenCalled()
  })

  it('reads a stored record without a token or a valid user as no session', () => {
    expect(sanitizeSession({ token: 't', user: { id: 'u', role: 'pirate' } as never })).toEqual({
      token: null,
      user: null,
    })
    expect(sanitizeSession({ token: '', user: teller })).toEqual({ token: null, user: null })
    expect(sanitizeSession({ token: 't', user: teller })).toEqual({ token: 't', user: teller })
  })
})
