// The computation core as the web application sees it: typed operations under their own names, and the
// one-time load the start-up awaits before the application mounts.
//
// A module adds its file here: `export * from './<module>'` and its `<module>Ops` in `operations`.

import { calendarOps } from './calendar'
import { cartOps } from './cart'
import { combosOps } from './combos'
import { costingOps } from './costing'
import { loyaltyOps } from './loyalty'
import { payOps } from './pay'
import { phoneOps } from './phone'
import { pricesOps } from './prices'
import { loadRuntime, type LoadOptions } from './runtime'
import { stockOps } from './stock'
import { tillOps } from './till'
import { unitsOps } from './units'

export * from './calendar'
export * from './cart'
export * from './combos'
export * from './costing'
export * from './loyalty'
export * from './pay'
export * from './phone'
export * from './prices'
export * from './stock'
export * from './till'
export * from './units'
export { isLoaded, type LoadOptions } from './runtime'

const operations = {
  ...pricesOps,
  ...unitsOps,
  ...calendarOps,
  ...combosOps,
  ...cartOps,
  ...costingOps,
  ...stockOps,
  ...phoneOps,
  ...loyaltyOps,
  ...tillOps,
  ...payOps,
}

export type TavroCore = typeof operations

/** Loads the WebAssembly core once and returns its typed operations. */
export async function loadCore(options?: LoadOptions): Promise<TavroCore> {
  await loadRuntime(options)
  return operations
}
