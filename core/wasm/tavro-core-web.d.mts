// Types of the browser loader: a factory that resolves to the module object, one function per operation.
export type TavroCoreModule = Record<string, (...args: unknown[]) => unknown>
declare function createTavroCore(options: { wasmBinary: ArrayBuffer | Uint8Array }): Promise<TavroCoreModule>
export default createTavroCore
