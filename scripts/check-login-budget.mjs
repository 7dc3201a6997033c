#!/usr/bin/env node
// Fails the build when what the sign-in page needs before it can show grows past its budget: the entry page, the
// start module and everything it imports statically, the stylesheet, the sign-in screen's module with its static
// imports and the English text tables, all Brotli-compressed at quality 11. Reads the build's manifest, so it
// checks exactly what the page loads and nothing that only loads later (bench/login-size.mjs measures the same in
// a browser).
//   node scripts/check-login-budget.mjs [dist/web]
import { mkdirSync, readFileSync, renameSync, rmSync } from 'node:fs'
import path from 'node:path'
import { brotliCompressSync, constants } from 'node:zlib'

// Kilobytes (1024 bytes). Lower it as the page sheds weight; never raise it to let a change through.
export const LOGIN_BUDGET_KB = 192

const dist = path.resolve(process.argv[2] ?? 'dist/web')
// The manifest is the build's own note, not part of the application: it moves out of the folder that is served and
// embedded, to build/.
const manifestPath = path.join(dist, '.vite/manifest.json')
const manifest = JSON.parse(readFileSync(manifestPath, 'utf8'))
mkdirSync('build', { recursive: true })
renameSync(manifestPath, path.join('build', `manifest-${path.basename(dist)}.json`))
rmSync(path.join(dist, '.vite'), { recursive: true, force: true })
const files = new Set(['index.html'])
const seen = new Set()
function take(key) {
  if (seen.has(key)) return
  seen.add(key)
  const chunk = manifest[key]
  if (!chunk) throw new Error(`the build's manifest has no ${key}`)
  files.add(chunk.file)
  for (const css of chunk.css ?? []) files.add(css)
  for (const imported of chunk.imports ?? []) take(imported)
}
const entry = Object.keys(manifest).find((k) => manifest[k].isEntry)
if (!entry) throw new Error("the build's manifest names no entry")
take(entry)
for (const part of ['screens/auth/login/LoginPage.tsx', 'app/i18n/tables/en.ts']) {
  const key = Object.keys(manifest).find((k) => k.endsWith(part))
  if (!key) throw new Error(`the build's manifest has no ${part}`)
  take(key)
}

let total = 0
for (const file of files) {
  const bytes = readFileSync(path.join(dist, file))
  total += brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length
}
const kb = total / 1024
console.log(
  `sign-in page before it shows: ${kb.toFixed(1)} KB Brotli in ${files.size} files (budget ${LOGIN_BUDGET_KB} KB)`,
)
if (kb > LOGIN_BUDGET_KB) {
  console.error(
    `The sign-in page grew past its budget: ${kb.toFixed(1)} KB > ${LOGIN_BUDGET_KB} KB. ` +
      'Load what it does not need when it is first needed (a dynamic import), not at start.',
  )
  process.exit(1)
}
