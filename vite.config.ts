/// <reference types="vitest/config" />
import { fileURLToPath } from 'node:url'
import path from 'node:path'
import { defineConfig } from 'vite'
import react from '@vitejs/plugin-react'
import tailwindcss from '@tailwindcss/vite'

const repo = path.dirname(fileURLToPath(import.meta.url))

// Two builds of the same sources: `--mode web` (served by tavro-service, API under /api) and
// `--mode desktop` (embedded in tavro-dashboard, API at the local service). The API base and the
// error-reporting address come from .env.<mode>; an environment variable overrides either.
export default defineConfig(({ mode }) => {
  const outName = mode === 'desktop' ? 'desktop' : 'web'
  return {
    root: path.join(repo, 'assets'),
    publicDir: path.join(repo, 'assets/public'),
    envDir: repo,
    plugins: [react(), tailwindcss()],
    resolve: {
      alias: [
        { find: /^@\//, replacement: `${repo}/` },
        // index.html lives in assets/; its start module is addressed through this prefix.
        { find: /^\/@app\//, replacement: `${repo}/app/` },
      ],
    },
    server: { fs: { allow: [repo] }, host: '127.0.0.1' },
    build: {
      outDir: path.join(repo, 'dist', outName),
      emptyOutDir: true,
      sourcemap: false,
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
      // The machine's own zone far from the businesses' (Cairo, Riyadh): a test that used the machine's
      // zone where the business's belongs fails here instead of passing by luck.
      env: { TZ: 'Pacific/Kiritimati' },
    },
  }
})
