import { describe, expect, it, vi } from 'vitest'
import { createGuardedStorage } from './guarded-storage'
import { createPersistedStore } from './persisted-store'

function throwingStorage(): Storage {
  const fail = () => {
    throw new DOMException('denied', 'SecurityError')
  }
  return {
    getItem: fail,
    setItem: fail,
    removeItem: fail,
    key: fail,
    clear: fail,
    length: 0,
  } as unknown as Storage
}

describe('guarded storage', () => {
  it('falls back to memory when the probe write throws, and keeps values for the run', () => {
    const storage = createGuardedStorage(throwingStorage)
    expect(storage.inMemory).toBe(true)
    storage.setItem('tavro.theme', 'dark')
    expect(storage.getItem('tavro.theme')).toBe('dark')
    storage.removeItem('tavro.theme')
    expect(storage.getItem('tavro.theme')).toBeNull()
  })

  it('falls back to memory when storage itself cannot be reached', () => {
    const storage = createGuardedStorage(() => {
      throw new Error('no storage')
    })
    expect(storage.inMemory).toBe(true)
  })

  it('uses real storage when the probe works and leaves no probe key behind', () => {
    localStorage.clear()
    const storage = createGuardedStorage(() => localStorage)
    expect(storage.inMemory).toBe(false)
    expect(localStorage.getItem('__tavro_probe__')).toBeNull()
    storage.setItem('k', 'v')
    expect(localStorage.getItem('k')).toBe('v')
  })

  it('swallows errors after a successful probe: a failing read yields nothing', () => {
    let broken = false
    const backing = new Map<string, string>()
    const flaky = {
      getItem: (k: string) => {
        if (broken) throw new Error('gone')
        return backing.get(k) ?? null
      },
      setItem: (k: string, v: string) => {
        if (broken) throw new Error('full')
        backing.set(k, v)
      },
      removeItem: (k: string) => void backing.delete(k),
    } as unknown as Storage
    const storage = createGuardedStorage(() => flaky)
    broken = true
    expect(() => storage.setItem('a', 'b')).not.toThrow()
    expect(storage.getItem('a')).toBeNull()
  })

  it('a persisted store over unavailable storage runs on defaults and keeps changes in memory', () => {
    const storage = createGuardedStorage(throwingStorage)
    const store = createPersistedStore({ key: 'tavro.app', version: 1, storage, defaults: () => ({ n: 1 }) })
    const listener = vi.fn()
    store.subscribe(listener)
    store.set({ n: 2 })
    expect(store.get()).toEqual({ n: 2 })
    expect(listener).toHaveBeenCalledWith({ n: 2 }, { n: 1 })
    expect(JSON.parse(storage.getItem('tavro.app')!)).toEqual({ state: { n: 2 }, version: 1 })
  })

  it('a corrupt or foreign record reads as the defaults', () => {
    const storage = createGuardedStorage(() => undefined)
    for (const raw of ['{oops', '[]', '{"state":3}', '{"state":{"n":9},"version":7}']) {
      storage.setItem('x', raw)
      expect(
        createPersistedStore({ key: 'x', version: 1, storage, defaults: () => ({ n: 1 }) }).get(),
      ).toEqual({
        n: 1,
      })
    }
  })
})
