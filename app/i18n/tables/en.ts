import { buildResources, type Table } from '@/app/i18n'

// The en interface texts but the error messages, as one chunk.
export default buildResources(
  import.meta.glob<Table>(['../locales/en/*.json', '!../locales/en/errors.json'], {
    eager: true,
    import: 'default',
  }),
)
