// Start-up step 4: load the computation core once, before the application mounts.
// The core's typed wrapper lives in app/core/ and exports `loadCore()`. The glob makes the frame build
// while that folder is still empty (no wrapper yet: nothing to load); once the wrapper exists, any
// failure to load it is a start failure.

type CoreModule = { loadCore: () => Promise<unknown> }

const wrappers = import.meta.glob<CoreModule>('./core/index.ts')

export async function loadComputationCore(modules: Record<string, () => Promise<CoreModule>> = wrappers) {
  const load = modules['./core/index.ts']
  if (!load) {
    console.warn('Tavro: the computation core wrapper is not built into this bundle')
    return
  }
  const core = await load()
  if (typeof core.loadCore !== 'function') throw new Error('The computation core module has no loadCore()')
  await core.loadCore()
}
