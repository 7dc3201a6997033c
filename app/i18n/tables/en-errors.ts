import { buildResources, type Table } from '@/app/i18n'

// The en error messages, loaded the first time a request fails.
export default buildResources(
  import.meta.glob<Table>('../locales/en/errors.json', { eager: true, import: 'default' }),
)
