// The one instance of the WebAssembly computation core, loaded once at start-up.
//
// Every operation is a plain synchronous call on the loaded module: arguments are texts, numbers (whole numbers
// also as BigInt), records with snake_case fields and lists (arrays or any iterable). A raised refusal arrives as
// an Error whose message is the refusal text; coded refusals are ordinary results (see each module's types).

import createTavroCore, { type TavroCoreModule } from '../../build/wasm/core/tavro-core-web.mjs'
import wasmUrl from '../../build/wasm/core/tavro-core-web.wasm?url'

let instance: TavroCoreModule | null = null
let loading: Promise<void> | null = null

export type LoadOptions = {
  /** The module's bytes; fetched from the bundled asset when not given (tests pass them directly). */
  wasmBinary?: ArrayBuffer | Uint8Array
}

/** Loads the core once; later calls share the first load. A failed load may be retried. */
export function loadRuntime(options: LoadOptions = {}): Promise<void> {
  if (instance) return Promise.resolve()
  if (!loading) {
    loading = (async () => {
      const wasmBinary = options.wasmBinary ?? (await fetchModuleBytes())
      instance = await createTavroCore({ wasmBinary })
    })().catch((error: unknown) => {
      loading = null
      throw error
    })
  }
  return loading
}

async function fetchModuleBytes(): Promise<ArrayBuffer> {
  const response = await fetch(wasmUrl)
  if (!response.ok) throw new Error(`The computation core could not be fetched (HTTP ${response.status})`)
  return response.arrayBuffer()
}

export function isLoaded(): boolean {
  return instance !== null
}

declare const heldValue: unique symbol
/**
 * A value handed to the core once (see `hold`) and passed in its place afterwards: it stands for the value as it
 * was when held.
 */
export type Held<T> = { readonly id: number; readonly [heldValue]?: T }

/**
 * Hands a value the screen sends again and again (one item's catalogue, a branch's rules) to the core once; pass
 * the token wherever the value goes. Every operation answers exactly as if the value itself had been passed.
 * The core's copy is freed by `release` or once the token is no longer referenced.
 */
export function hold<T>(value: T): Held<T> {
  return module().hold(value) as Held<T>
}

/** Frees a held value now; the token must not be passed again. */
export function release(token: Held<unknown>): void {
  module().release(token)
}

/** The core's description of its operations and types (what app/core/generated is made from). */
export function describeCore(): { operations: { name: string }[] } {
  return module().describe() as { operations: { name: string }[] }
}

function module(): TavroCoreModule {
  if (!instance) throw new Error('The computation core is used before it has loaded')
  return instance
}

/** Calls a core operation by its name. */
export function invoke<T>(operation: string, ...args: unknown[]): T {
  if (!instance) throw new Error('The computation core is used before it has loaded')
  const fn = instance[operation]
  if (typeof fn !== 'function') throw new Error(`The computation core has no operation ${operation}`)
  return fn(...args) as T
}
