import { buildResources, type Table } from '@/app/i18n'

// The ar error messages, loaded the first time a request fails.
export default buildResources(
  import.meta.glob<Table>('../locales/ar/errors.json', { eager: true, import: 'default' }),
)
