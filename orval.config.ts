import { defineConfig } from 'orval'

// The web client is generated from the API contract: one request function per operation (path
// identifiers, then query or body, then request options and the abort signal), a cached-read hook and
// a mutation hook. Query keys are `[path with identifiers filled, params?]`, orval's own shape, so
// invalidation by path prefix works on the first key element. `npm run build` and `npm test`
// regenerate these files first, so a stale client cannot reach a build or a test run.
export default defineConfig({
  tavro: {
    input: { target: './api/openapi.yaml' },
    output: {
      mode: 'tags-split',
      target: './app/api/generated/endpoints.ts',
      schemas: './app/api/generated/model',
      client: 'react-query',
      httpClient: 'axios',
      clean: true,
      prettier: false,
      override: {
        mutator: { path: './app/api/client.ts', name: 'apiRequest' },
        query: { signal: true },
      },
    },
  },
  // The contract's checks (lengths, ranges, patterns) as zod schemas beside the client, for the forms.
  tavroZod: {
    input: { target: './api/openapi.yaml' },
    output: {
      mode: 'single',
      target: './app/api/generated/zod.ts',
      client: 'zod',
      prettier: false,
    },
  },
})
