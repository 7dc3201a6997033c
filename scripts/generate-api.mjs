#!/usr/bin/env node
// Generates the web client (app/api/generated/) from api/openapi.yaml with orval. Run before every
// build and test run, so the generated operations always match the contract.
//
// orval uses Map.groupBy / Object.groupBy (Node 21+); this machine's Node.js is 20, so they are supplied
// here when missing (same semantics as the standard ones).
if (typeof Map.groupBy !== 'function') {
  Map.groupBy = (items, keyOf) => {
    const out = new Map()
    let i = 0
    for (const item of items) {
      const key = keyOf(item, i++)
      if (!out.has(key)) out.set(key, [])
      out.get(key).push(item)
    }
    return out
  }
}
if (typeof Object.groupBy !== 'function') {
  Object.groupBy = (items, keyOf) => {
    const out = Object.create(null)
    let i = 0
    for (const item of items) (out[keyOf(item, i++)] ??= []).push(item)
    return out
  }
}

const { generate } = await import('orval')
await generate('./orval.config.ts')

// A read is disabled while a required identifier is missing; orval checks only for null/undefined, so
// an empty identifier (a route parameter not yet known) would still fire a request to a wrong path.
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
function* files(dir) {
  for (const name of readdirSync(dir)) {
    const full = join(dir, name)
    if (statSync(full).isDirectory()) yield* files(full)
    else if (full.endsWith('.ts')) yield full
  }
}
for (const file of files('app/api/generated')) {
  const text = readFileSync(file, 'utf8')
  const fixed = text.replace(/(\w+) !== null && \1 !== undefined/g, '!!$1')
  if (fixed !== text) writeFileSync(file, fixed)
}
