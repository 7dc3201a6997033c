#!/usr/bin/env node
// Serves a built web application folder with the entry page as the fallback for every path that is
// not a file (the application routes on the address). Used by `make run` and the browser journeys
// until tavro-service serves the build itself.
//   node scripts/serve-web.mjs [--dir dist/web] [--host 127.0.0.1] [--port 8787]
import { createReadStream, statSync } from 'node:fs'
import { createServer } from 'node:http'
import path from 'node:path'

const MIME = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
}

export function startStaticServer({ dir, host = '127.0.0.1', port = 0 }) {
  const root = path.resolve(dir)
  const isFile = (p) => {
    try {
      return statSync(p).isFile()
    } catch {
      return false
    }
  }
  const server = createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405).end()
      return
    }
    let pathname
    try {
      pathname = decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname)
    } catch {
      res.writeHead(400).end()
      return
    }
    // No service stands behind this server: its API paths are not found (the application then falls back where it
    // can, as it does against a service without them) rather than answered with the entry page.
    if (pathname === '/api' || pathname.startsWith('/api/')) {
      res.writeHead(404, { 'Content-Type': 'application/json' })
      res.end(req.method === 'HEAD' ? undefined : JSON.stringify({ code: 'NOT_FOUND', error: 'Not found' }))
      return
    }
    // Resolve inside the served folder only; anything that escapes it gets the entry page.
    let file = path.resolve(root, '.' + pathname)
    if (!file.startsWith(root + path.sep) || !isFile(file)) file = path.join(root, 'index.html')
    const type = MIME[path.extname(file)] ?? 'application/octet-stream'
    const cache = file.includes(`${path.sep}assets${path.sep}`)
      ? 'public, max-age=31536000, immutable'
      : 'no-cache'
    res.writeHead(200, { 'Content-Type': type, 'Cache-Control': cache })
    if (req.method === 'HEAD') return res.end()
    createReadStream(file).pipe(res)
  })
  return new Promise((resolve, reject) => {
    server.once('error', reject)
    server.listen(port, host, () => {
      const address = server.address()
      resolve({ server, url: `http://${host}:${address.port}` })
    })
  })
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2)
  const opt = (name, fallback) => {
    const i = args.indexOf(`--${name}`)
    return i >= 0 && args[i + 1] ? args[i + 1] : fallback
  }
  const { url } = await startStaticServer({
    dir: opt('dir', 'dist/web'),
    host: opt('host', '127.0.0.1'),
    port: Number(opt('port', '8787')),
  })
  console.log(`Tavro Dashboard is at ${url}/`)
}
