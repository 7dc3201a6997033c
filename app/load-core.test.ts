import { describe, expect, it } from 'vitest'
import { loadComputationCore } from './load-core'

describe('loading the computation core', () => {
  it('a failing core load rejects, so the start shows the failure page', async () => {
    const modules = {
      './core/index.ts': async () => ({
        loadCore: async () => {
          throw new Error('wasm fetch failed')
        },
      }),
    }
    await expect(loadComputationCore(modules)).rejects.toThrow('wasm fetch failed')
  })

  it('a module without loadCore is a start failure too', async () => {
    await expect(loadComputationCore({ './core/index.ts': async () => ({}) as never })).rejects.toThrow(
      'loadCore',
    )
  })
})
