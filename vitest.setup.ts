import '@testing-library/jest-dom/vitest'
import { readFileSync } from 'node:fs'
import path from 'node:path'
import { cleanup } from '@testing-library/react'
import { afterEach, beforeAll } from 'vitest'
import { loadCore } from '@/app/core'
import { registerTables } from '@/app/i18n'
import { resources } from '@/app/i18n/all-tables'

// Every text table up front: the page fetches them as it needs them, tests read them at once.
registerTables(resources)

afterEach(() => cleanup())

// The application never renders before the computation core has loaded; tests start the same way,
// with the real WebAssembly build (make test builds it first).
beforeAll(async () => {
  await loadCore({ wasmBinary: readFileSync(path.join(__dirname, 'build/wasm/core/tavro-core-web.wasm')) })
})

// jsdom lacks scrolling; the router restores scroll positions on navigation. (Tests that choose the
// node environment have no window at all.)
if (typeof window !== 'undefined') window.scrollTo = () => {}

// jsdom lacks what Radix's switch and select measure and scroll with.
if (typeof window !== 'undefined') {
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  }
  Element.prototype.scrollIntoView ??= () => {}
  Element.prototype.hasPointerCapture ??= () => false
  Element.prototype.releasePointerCapture ??= () => {}
}
