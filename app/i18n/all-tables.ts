import { buildResources, type Table } from '@/app/i18n'

// Every table of every language at once: for tests and checks, never for the page.
export const resources = buildResources(
  import.meta.glob<Table>('./locales/*/*.json', { eager: true, import: 'default' }),
)
