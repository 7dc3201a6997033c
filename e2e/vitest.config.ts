import { fileURLToPath } from 'node:url'
import path from 'node:path'
import { defineConfig } from 'vitest/config'

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..')

// Browser journeys: Vitest runs them in Node, each drives Debian's Chromium through playwright-core
// against the built application served by e2e/global-setup.ts.
export default defineConfig({
  root: repo,
  test: {
    include: ['e2e/**/*.e2e.ts'],
    environment: 'node',
    globalSetup: [path.join(repo, 'e2e/global-setup.ts')],
    testTimeout: 30_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
})
