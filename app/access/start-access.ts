import { apiRequest } from '@/app/api/client'
import { getErrorMessage } from '@/app/api/errors'
import { getCurrentUser, subscribeCurrentUser } from '@/app/session/current-user'
import { localStore } from '@/app/storage/guarded-storage'
import { createAccessLoader, FRESH_FOR_MS, type MyAccessAnswer } from './access-loader'
import { publishPermissionView } from './use-permissions'

let started = false

/** Follows the signed-in user and keeps their permission view published (read again once a minute and on focus). */
export function startAccess() {
  if (started) return
  started = true
  const loader = createAccessLoader({
    fetchMyAccess: () => apiRequest<MyAccessAnswer>({ url: '/authz/me', method: 'GET' }),
    storage: { get: (k) => localStore.getItem(k), set: (k, v) => localStore.setItem(k, v) },
    publish: publishPermissionView,
    describeError: (error) => getErrorMessage(error),
  })
  const follow = () => {
    const user = getCurrentUser()
    loader.setUser(user ? { id: user.id, role: user.role } : null)
  }
  subscribeCurrentUser(follow)
  follow()
  setInterval(() => void loader.refresh(), FRESH_FOR_MS)
  globalThis.addEventListener?.('focus', () => void loader.refresh())
}
