import { spawn, type ChildProcess } from 'node:child_process'
import { existsSync, mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'

// A real tavro-service for the journeys: a temporary database seeded with the demo business, the
// browser build served at / and the API under /api.

const repo = path.resolve(import.meta.dirname, '..')
export const SERVICE_BIN =
  process.env.TAVRO_SERVICE_BIN ?? path.join(repo, 'build/native/service/tavro-service')
export const DEMO_PASSWORD = 'e2e-demo-password'

export type RunningService = {
  url: string
  /** The database file; sign-up codes go to the file beside it with `.outbox` added. */
  db: string
  stop: () => Promise<void>
  restart: () => Promise<void>
  dir: string
}

function run(args: string[], env: Record<string, string> = {}): Promise<void> {
  return new Promise((resolve, reject) => {
    const child = spawn(SERVICE_BIN, args, {
      env: { ...process.env, ...env },
      stdio: ['ignore', 'ignore', 'pipe'],
    })
    let err = ''
    child.stderr?.on('data', (d) => (err += String(d)))
    child.on('exit', (code) =>
      code === 0 ? resolve() : reject(new Error(`tavro-service ${args[0]}: ${code} ${err}`)),
    )
  })
}

function serve(db: string, listen: string): Promise<{ child: ChildProcess; url: string }> {
  return new Promise((resolve, reject) => {
    const child = spawn(
      SERVICE_BIN,
      [
        'serve',
        '--db',
        db,
        '--listen',
        listen,
        '--web',
        path.join(repo, 'dist/web'),
        '--quiet',
        '--shutdown-grace',
        '1',
      ],
      { stdio: ['ignore', 'pipe', 'pipe'] },
    )
    let out = ''
    const onData = (d: Buffer) => {
      out += String(d)
      const match = /listening on (http:\/\/[\d.]+:\d+)/.exec(out)
      if (match) resolve({ child, url: match[1]! })
    }
    child.stdout?.on('data', onData)
    child.stderr?.on('data', onData)
    child.on('exit', (code) => reject(new Error(`tavro-service stopped (${code}): ${out}`)))
  })
}

export function serviceAvailable(): boolean {
  return existsSync(SERVICE_BIN) && existsSync(path.join(repo, 'dist/web/index.html'))
}

function stopChild(child: ChildProcess): Promise<void> {
  return new Promise((resolve) => {
    if (child.exitCode !== null) return resolve()
    child.once('exit', () => resolve())
    child.kill('SIGTERM')
    setTimeout(() => child.kill('SIGKILL'), 5000).unref()
  })
}

/** Seeds a fresh database (or, with `empty`, leaves it with no business at all) and starts the service on a free
 * loopback port. */
export async function startService(options: { empty?: boolean } = {}): Promise<RunningService> {
  const dir = mkdtempSync(path.join(tmpdir(), 'tavro-e2e-'))
  const db = path.join(dir, 'demo.db')
  if (!options.empty) await run(['seed', '--db', db], { TAVRO_DEMO_PASSWORD: DEMO_PASSWORD })
  let current = await serve(db, '127.0.0.1:0')
  const listen = current.url.replace('http://', '')
  return {
    url: current.url,
    db,
    dir,
    async restart() {
      await stopChild(current.child)
      current = await serve(db, listen)
    },
    async stop() {
      await stopChild(current.child)
      rmSync(dir, { recursive: true, force: true })
    },
  }
}
