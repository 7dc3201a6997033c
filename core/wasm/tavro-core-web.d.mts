// Types of the browser loader: a factory that resolves to the module object, one function per operation, plus
// hold/release (values handed over once) and describe (the boundary's description).
export type TavroCoreModule = {
  hold(value: unknown): unknown
  release(token: unknown): void
  describe(): unknown
} & Record<string, (...args: unknown[]) => unknown>
declare function createTavroCore(options: { wasmBinary: ArrayBuffer | Uint8Array }): Promise<TavroCoreModule>
export default createTavroCore
