import { existsSync } from 'node:fs'
import path from 'node:path'
import type { TestProject } from 'vitest/node'
// @ts-expect-error -- a plain ES module script without type declarations
import { startStaticServer } from '../scripts/serve-web.mjs'
import { SERVICE_BIN, serviceAvailable } from './service'

// Serves dist/web for the journeys. Set TAVRO_E2E_URL to run them against an already running server
// (for example tavro-service with a seeded database) instead.
export default async function setup(project: TestProject) {
  const given = process.env.TAVRO_E2E_URL
  if (given) {
    project.provide('baseUrl', given.replace(/\/$/, ''))
    return
  }
  const dir = path.resolve(import.meta.dirname, '..', 'dist', 'web')
  if (!existsSync(path.join(dir, 'index.html')))
    throw new Error('dist/web is missing: run `npm run build` first')
  // The journeys against the service fail rather than skip without it: a green run must mean they ran.
  if (!serviceAvailable())
    throw new Error(`tavro-service is missing (${SERVICE_BIN}): build it first (make native)`)
  const { server, url } = await startStaticServer({ dir, port: 0 })
  project.provide('baseUrl', url)
  return () => new Promise<void>((resolve) => server.close(() => resolve()))
}

declare module 'vitest' {
  export interface ProvidedContext {
    baseUrl: string
  }
}
