import { buildResources, type Table } from '@/app/i18n'

// The en texts of the frame and the sign-in page, as one chunk: not the error messages, not the screens' own
// sections (a new screen's section joins the list here and in en-screens.ts).
export default buildResources(
  import.meta.glob<Table>(
    [
      '../locales/en/*.json',
      '!../locales/en/errors.json',
      '!../locales/en/{access,branches,employees,inventory,menu,roles,staff,onboarding,home}.json',
    ],
    {
      eager: true,
      import: 'default',
    },
  ),
)
