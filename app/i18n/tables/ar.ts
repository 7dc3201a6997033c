import { buildResources, type Table } from '@/app/i18n'

// The ar interface texts but the error messages, as one chunk.
export default buildResources(
  import.meta.glob<Table>(['../locales/ar/*.json', '!../locales/ar/errors.json'], {
    eager: true,
    import: 'default',
  }),
)
