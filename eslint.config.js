import js from '@eslint/js'
import tseslint from 'typescript-eslint'
import reactHooks from 'eslint-plugin-react-hooks'
import globals from 'globals'
import { readdirSync } from 'node:fs'

// Boundaries: a screen imports the frame (`@/app/...`) and its own area only, never another area's modules
// (shared pieces move to app/). An area's route table (`screens/<area>/routes.ts`) may list screens that live
// in other areas. The frame imports screens only where the route tree is put together.
const areas = readdirSync(new URL('./screens', import.meta.url), { withFileTypes: true })
  .filter((entry) => entry.isDirectory())
  .map((entry) => entry.name)

const screenBoundaries = areas.map((area) => ({
  files: [`screens/${area}/**/*.{ts,tsx}`],
  ignores: ['screens/*/routes.ts'],
  rules: {
    'no-restricted-imports': [
      'error',
      {
        patterns: [
          {
            group: ['@/screens/*', `!@/screens/${area}`, `!@/screens/${area}/**`, '../../../*'],
            message: `A screen imports @/app/* and its own area (@/screens/${area}) only; move shared code to app/.`,
          },
        ],
      },
    ],
  },
}))

export default tseslint.config(
  {
    ignores: [
      'build/**',
      'dist/**',
      'node_modules/**',
      'core/**',
      'service/**',
      'host/**',
      'app/api/generated/**',
      'app/core/generated/**',
    ],
  },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: { 'react-hooks': reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
      '@typescript-eslint/consistent-type-imports': 'error',
    },
  },
  ...screenBoundaries,
  {
    files: ['app/**/*.{ts,tsx}'],
    ignores: ['app/router.ts', 'app/routes/screen-route.ts', 'app/**/*.test.{ts,tsx}'],
    rules: {
      'no-restricted-imports': [
        'error',
        { patterns: [{ group: ['@/screens/*'], message: 'The frame does not import screens.' }] },
      ],
    },
  },
  {
    files: ['**/*.{js,mjs}'],
    languageOptions: { globals: { ...globals.node } },
  },
)
