// The computation core as the web application sees it: typed operations under their own names, and the
// one-time load the start-up awaits before the application mounts.
//
// The operations and records declared in the core are generated into ./generated (npm run generate:core). A
// module whose boundary is still bound by hand adds its file here: `export * from './<module>'` and its
// `<module>Ops` in `operations`.

import { generatedOps } from './generated/operations'
import { payOps } from './pay'
import { loadRuntime, type LoadOptions } from './runtime'
import { tillOps } from './till'

export * from './generated/types'
export * from './generated/operations'
export * from './calendar'
export * from './combos'
export * from './pay'
export * from './phone'
export * from './prices'
export * from './stock'
export * from './till'
export * from './units'
export { describeCore, hold, isLoaded, release, type Held, type LoadOptions } from './runtime'

const operations = {
  ...generatedOps,
  ...tillOps,
  ...payOps,
}

export type TavroCore = typeof operations

/** Loads the WebAssembly core once and returns its typed operations. */
export async function loadCore(options?: LoadOptions): Promise<TavroCore> {
  await loadRuntime(options)
  return operations
}
