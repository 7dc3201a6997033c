import { isRedirect } from '@tanstack/react-router'
import { afterEach, describe, expect, it } from 'vitest'
import { testToken } from '@/app/test-utils'
import { requireSignIn, safeRedirect, tokenExpiry } from './guard'
import { sessionStoreState, signIn, signOut } from './session'

const user = {
  id: 'u',
  name: 'U',
  email: 'u@x.test',
  role: 'org_admin',
  org_id: 'o',
  branch_id: null,
} as const
const NOW = Date.UTC(2026, 0, 1, 12, 0, 0)
const nowSeconds = NOW / 1000

function guardAt(token: string) {
  signIn(token, { ...user })
  try {
    requireSignIn({ location: { href: '/orders?status=voided' } }, NOW)
    return 'passed'
  } catch (thrown) {
    if (!isRedirect(thrown)) throw thrown
    return thrown.options
  }
}

afterEach(() => signOut())

describe('sign-in guard', () => {
  it('lets a token 20 s past its expiry through', () => {
    expect(guardAt(testToken(nowSeconds - 20))).toBe('passed')
  })

  it('signs out a token 40 s past its expiry and sends to /login with the way back', () => {
    expect(guardAt(testToken(nowSeconds - 40))).toMatchObject({
      to: '/login',
      search: { redirect: '/orders?status=voided' },
    })
    expect(sessionStoreState.get().token).toBeNull()
  })

  it('counts an unreadable token as unexpired and no token as signed out', () => {
    expect(tokenExpiry('not-a-token')).toBeNull()
    expect(guardAt('a.b.c')).toBe('passed')
    signOut()
    expect(() => requireSignIn({ location: { href: '/' } }, NOW)).toThrow()
  })
})

describe('redirect after sign-in', () => {
  it.each([
    ['/orders?status=voided', '/orders?status=voided'],
    ['/', '/'],
    ['https://evil.example/', '/'],
    ['//evil.example/x', '/'],
    ['/\\evil.example', '/'],
    ['javascript:alert(1)', '/'],
    [undefined, '/'],
  ])('%j goes to %j', (target, expected) => {
    expect(safeRedirect(target)).toBe(expected)
  })
})
