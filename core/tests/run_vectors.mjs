#!/usr/bin/env node
// Runs the shared vector files through one build of the core and compares every answer with the expected one.
//
//   node run_vectors.mjs --cli  build/native/core/tavro-core-cli core/tests/vectors
//   node run_vectors.mjs --wasm build/wasm/core/tavro-core.js    core/tests/vectors
//   node run_vectors.mjs --wasm build/wasm/core/tavro-core.js --held core/tests/vectors
//
// With --held every record and list argument is first handed to the core with hold() and passed as its token,
// twice (the second call reads what the first one kept): both answers must be the expected one.
//
// A vector file holds one case per line: {"name": ..., "op": ..., "args": [...], "ok": <result>} or, for a
// raised refusal, "refusal": "<message>" in place of "ok". Non-finite numbers are written {"$float": "NaN"} (or
// "Infinity", "-Infinity"). Blank lines and lines starting with // are skipped.

import { spawnSync } from 'node:child_process';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';

function usage() {
  console.error('usage: run_vectors.mjs (--cli <tavro-core-cli> | --wasm <tavro-core.js>) <file-or-folder>...');
  process.exit(2);
}

const [mode, target, ...rest] = process.argv.slice(2);
const held = rest.includes('--held');
const paths = rest.filter((p) => p !== '--held');
if ((mode !== '--cli' && mode !== '--wasm') || !target || paths.length === 0 || (held && mode !== '--wasm')) usage();

function vectorFiles(p) {
  if (statSync(p).isDirectory())
    return readdirSync(p)
      .filter((f) => f.endsWith('.jsonl'))
      .sort()
      .map((f) => join(p, f));
  return [p];
}

// JSON-with-$float to JS values.
function revive(v) {
  if (Array.isArray(v)) return v.map(revive);
  if (v !== null && typeof v === 'object') {
    const keys = Object.keys(v);
    if (keys.length === 1 && keys[0] === '$float') {
      const f = { NaN: NaN, Infinity: Infinity, '-Infinity': -Infinity }[v.$float];
      if (f !== undefined) return f;
    }
    const out = {};
    for (const k of keys) out[k] = revive(v[k]);
    return out;
  }
  return v;
}

// Equal values; records must also list their fields in the same order.
function same(a, b) {
  if (typeof a === 'number' && typeof b === 'number') return a === b || (Number.isNaN(a) && Number.isNaN(b));
  if (Array.isArray(a) || Array.isArray(b)) {
    if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length) return false;
    return a.every((x, i) => same(x, b[i]));
  }
  if (a !== null && b !== null && typeof a === 'object' && typeof b === 'object') {
    const ka = Object.keys(a);
    const kb = Object.keys(b);
    if (ka.length !== kb.length || ka.some((k, i) => k !== kb[i])) return false;
    return ka.every((k) => same(a[k], b[k]));
  }
  return a === b;
}

function show(v) {
  return JSON.stringify(v, (_, x) => (typeof x === 'number' && !Number.isFinite(x) ? { $float: String(x) } : x));
}

function loadCases(file) {
  const cases = [];
  readFileSync(file, 'utf8')
    .split('\n')
    .forEach((line, i) => {
      const text = line.trim();
      if (text === '' || text.startsWith('//')) return;
      let c;
      try {
        c = JSON.parse(text);
      } catch (e) {
        throw new Error(`${file}:${i + 1}: not JSON: ${e.message}`);
      }
      if (typeof c.op !== 'string' || !Array.isArray(c.args) || ('ok' in c) === ('refusal' in c))
        throw new Error(`${file}:${i + 1}: a case needs "op", "args" and exactly one of "ok" or "refusal"`);
      cases.push({ ...c, where: `${file}:${i + 1}`, line: text });
    });
  return cases;
}

// Answers as {ok} or {refusal}, one per case.
async function answersFromCli(cases) {
  const input = cases.map((c) => JSON.stringify({ op: c.op, args: c.args })).join('\n') + '\n';
  const run = spawnSync(target, [], { input, encoding: 'utf8', maxBuffer: 1 << 28 });
  if (run.status !== 0) throw new Error(`${target} exited with ${run.status}: ${run.stderr}`);
  const lines = run.stdout.split('\n').filter((l) => l !== '');
  if (lines.length !== cases.length) throw new Error(`expected ${cases.length} answer lines, got ${lines.length}`);
  return lines.map((l) => revive(JSON.parse(l)));
}

let core = null;
async function answersFromWasm(cases) {
  if (!core) {
    const require = createRequire(import.meta.url);
    const file = resolve(target);
    const factory = require(file);
    core = await factory({ wasmBinary: readFileSync(file.replace(/\.js$/, '.wasm')) });
  }
  return cases.map((c) => {
    if (typeof core[c.op] !== 'function') return { refusal: `no operation ${c.op} in the WebAssembly build` };
    const run = (args) => {
      try {
        return { ok: core[c.op](...args) };
      } catch (e) {
        if (!(e instanceof Error)) return { refusal: `threw a non-Error: ${String(e)}` };
        return { refusal: e.message };
      }
    };
    if (!held) return run(revive(c.args));
    const tokens = revive(c.args).map((a) => (a !== null && typeof a === 'object' ? core.hold(a) : a));
    const first = run(tokens);
    const second = run(tokens);
    for (const t of tokens) core.release(t);
    return same(first, second) ? first : { refusal: `a second call with the same held values answered ${show(second)}` };
  });
}

let passed = 0;
let failed = 0;
for (const file of paths.flatMap(vectorFiles)) {
  const cases = loadCases(file);
  if (cases.length === 0) continue;
  const answers = mode === '--cli' ? await answersFromCli(cases) : await answersFromWasm(cases);
  cases.forEach((c, i) => {
    const want = 'ok' in c ? { ok: revive(c.ok) } : { refusal: c.refusal };
    const got = answers[i];
    if (same(want, got)) {
      passed++;
    } else {
      failed++;
      console.log(`FAIL ${c.where} ${c.name ?? c.op}\n  want ${show(want)}\n  got  ${show(got)}`);
    }
  });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
