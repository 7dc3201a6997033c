#!/usr/bin/env node
// `npm run e2e`: builds nothing itself (make builds dist/web first); runs the browser journeys.
import { spawnSync } from 'node:child_process'
const result = spawnSync(
  'npx',
  ['vitest', 'run', '--config', 'e2e/vitest.config.ts', ...process.argv.slice(2)],
  {
    stdio: 'inherit',
  },
)
process.exit(result.status ?? 1)
