// Local and session storage can be missing or throw (private windows, full quota, a locked-down web view).
// Every access goes through this wrapper: a probe at start decides whether the real storage works; if
// not, an in-memory map stands in for the rest of the run. Individual failures after that are swallowed
// (a failed read yields null) so that storage trouble never breaks a screen.

export type GuardedStorage = {
  getItem(key: string): string | null
  setItem(key: string, value: string): void
  removeItem(key: string): void
  keys(): string[]
  /** True when the real storage failed its probe and an in-memory map is used instead. */
  readonly inMemory: boolean
}

const PROBE_KEY = '__tavro_probe__'

function memoryStorage(): GuardedStorage {
  const map = new Map<string, string>()
  return {
    getItem: (key) => map.get(key) ?? null,
    setItem: (key, value) => void map.set(key, String(value)),
    removeItem: (key) => void map.delete(key),
    keys: () => [...map.keys()],
    inMemory: true,
  }
}

export function createGuardedStorage(getBackend: () => Storage | undefined | null): GuardedStorage {
  let backend: Storage
  try {
    const candidate = getBackend()
    if (!candidate) return memoryStorage()
    candidate.setItem(PROBE_KEY, PROBE_KEY)
    candidate.removeItem(PROBE_KEY)
    backend = candidate
  } catch {
    return memoryStorage()
  }
  return {
    getItem(key) {
      try {
        return backend.getItem(key)
      } catch {
        return null
      }
    },
    setItem(key, value) {
      try {
        backend.setItem(key, value)
      } catch {
        // A full or revoked storage loses this write; the in-memory state of the caller still holds it.
      }
    },
    removeItem(key) {
      try {
        backend.removeItem(key)
      } catch {
        // see setItem
      }
    },
    keys() {
      try {
        const out: string[] = []
        for (let i = 0; i < backend.length; i++) {
          const k = backend.key(i)
          if (k !== null) out.push(k)
        }
        return out
      } catch {
        return []
      }
    },
    inMemory: false,
  }
}

/** The application's local storage (preferences, theme, language, session). */
export const localStore: GuardedStorage = createGuardedStorage(() => globalThis.localStorage)

/** The application's session storage (remembered list filters, per-tab flags). */
export const sessionStore: GuardedStorage = createGuardedStorage(() => globalThis.sessionStorage)
