import { useSyncExternalStore } from 'react'
import type { GuardedStorage } from './guarded-storage'

// A small persisted store: the record lives in memory and is mirrored to storage as
// `{ "state": {...}, "version": N }`. Records written by an older version go through `migrate`;
// anything unreadable (corrupt JSON, wrong shape, a newer version) falls back to the defaults.

export type PersistedStore<S> = {
  get(): S
  set(patch: Partial<S> | ((state: S) => Partial<S>)): void
  subscribe(listener: (state: S, previous: S) => void): () => void
  /** True when a stored record existed at start (it may still have been replaced by defaults). */
  readonly hadStoredRecord: boolean
  reset(): void
}

export type PersistedStoreOptions<S> = {
  key: string
  version: number
  storage: GuardedStorage
  defaults: () => S
  /** Turns a stored state of an older version into the current shape. */
  migrate?: (state: unknown, version: number) => Partial<S>
  /** Drops or repairs fields of a read-back state; called on every read. */
  sanitize?: (state: Partial<S>) => Partial<S>
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
}

export function createPersistedStore<S extends object>(options: PersistedStoreOptions<S>): PersistedStore<S> {
  const { key, version, storage, defaults, migrate, sanitize = (s) => s } = options
  const raw = storage.getItem(key)
  let state = defaults()
  const hadStoredRecord = raw !== null
  if (raw !== null) {
    try {
      const parsed: unknown = JSON.parse(raw)
      if (isRecord(parsed) && isRecord(parsed.state)) {
        const storedVersion = typeof parsed.version === 'number' ? parsed.version : 0
        if (storedVersion === version) state = { ...state, ...sanitize(parsed.state as Partial<S>) }
        else if (storedVersion < version && migrate)
          state = { ...state, ...sanitize(migrate(parsed.state, storedVersion)) }
      }
    } catch {
      // corrupt record: keep the defaults
    }
  }
  const listeners = new Set<(state: S, previous: S) => void>()

  function write() {
    storage.setItem(key, JSON.stringify({ state, version }))
  }

  return {
    get: () => state,
    set(patch) {
      const previous = state
      const next = typeof patch === 'function' ? patch(state) : patch
      state = { ...state, ...next }
      write()
      for (const listener of listeners) listener(state, previous)
    },
    subscribe(listener) {
      listeners.add(listener)
      return () => listeners.delete(listener)
    },
    hadStoredRecord,
    reset() {
      const previous = state
      state = defaults()
      write()
      for (const listener of listeners) listener(state, previous)
    },
  }
}

/** Reads a persisted store from React, re-rendering when the selected value changes. */
export function useStore<S, T>(store: PersistedStore<S>, select: (state: S) => T): T {
  return useSyncExternalStore(
    (onChange) => store.subscribe(onChange),
    () => select(store.get()),
    () => select(store.get()),
  )
}
