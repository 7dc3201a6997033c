/// <reference types="vitest/config" />
import { fileURLToPath } from 'node:url'
import path from 'node:path'
import { defineConfig, type Plugin } from 'vite'
import react from '@vitejs/plugin-react'
import tailwindcss from '@tailwindcss/vite'

const repo = path.dirname(fileURLToPath(import.meta.url))

// The computation core's WebAssembly is fetched by the page's start module, which would make its download wait for
// that module's. A preload in the entry page starts it beside the start module; the start module's own fetch (same
// address, same credentials) then takes the preloaded answer.
function preloadCore(): Plugin {
  return {
    name: 'tavro-preload-core',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(_html, ctx) {
        const wasm = Object.keys(ctx.bundle ?? {}).find((f) => /tavro-core-web-[^/]*\.wasm$/.test(f))
        if (!wasm) return []
        return [
          {
            tag: 'link',
            attrs: {
              rel: 'preload',
              href: `/${wasm}`,
              as: 'fetch',
              type: 'application/wasm',
              crossorigin: '',
            },
            injectTo: 'head-prepend',
          },
        ]
      },
    },
  }
}

// Two builds of the same sources: `--mode web` (served by tavro-service, API under /api) and
// `--mode desktop` (embedded in tavro-dashboard, API at the local service). The API base and the
// error-reporting address come from .env.<mode>; an environment variable overrides either.
export default defineConfig(({ mode }) => {
  const outName = mode === 'desktop' ? 'desktop' : 'web'
  return {
    root: path.join(repo, 'assets'),
    publicDir: path.join(repo, 'assets/public'),
    envDir: repo,
    plugins: [react(), tailwindcss(), preloadCore()],
    resolve: {
      alias: [
        { find: /^@\//, replacement: `${repo}/` },
        // index.html lives in assets/; its start module is addressed through this prefix.
        { find: /^\/@app\//, replacement: `${repo}/app/` },
      ],
    },
    server: { fs: { allow: [repo] }, host: '127.0.0.1' },
    // The workbook worker is a module of its own (ExcelJS inside), started on the first workbook export.
    worker: { format: 'es' },
    build: {
      outDir: path.join(repo, 'dist', outName),
      emptyOutDir: true,
      sourcemap: false,
      // Read by scripts/check-login-budget.mjs.
      manifest: true,
      chunkSizeWarningLimit: 700,
    },
    test: {
      root: repo,
      environment: 'jsdom',
      include: ['app/**/*.test.{ts,tsx}', 'screens/**/*.test.{ts,tsx}'],
      setupFiles: [path.join(repo, 'vitest.setup.ts')],
      css: false,
      // Whole-app renders on a busy two-core machine take seconds; time-outs here catch hangs, not slowness.
      testTimeout: 20_000,
    },
  }
})
