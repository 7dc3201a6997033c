import { buildResources, type Table } from '@/app/i18n'

// The en texts of the signed-in screens, loaded before the first signed-in screen shows, never for sign-in.
export default buildResources(
  import.meta.glob<Table>(
    '../locales/en/{access,branches,employees,inventory,menu,roles,staff,onboarding,home}.json',
    {
      eager: true,
      import: 'default',
    },
  ),
)
