import { useTranslation } from 'react-i18next'
import { hasAny, usePermissions } from '@/app/access/use-permissions'
import { useGetOrg } from '@/app/api/generated/orgs/orgs'
import { usePreferences } from '@/app/preferences/app-preferences'
import { businessDayOf } from '@/app/scope/business-calendar'
import { useActiveOrgId } from '@/app/scope/scope-data'

export function AppFooter() {
  const { t } = useTranslation()
  const timeZone = usePreferences((p) => p.activeTimezone)
  const year = businessDayOf(new Date(), timeZone).year
  const orgId = useActiveOrgId()
  const mayRead = hasAny(usePermissions(), ['org.settings.read'])
  // The same cached read the layout makes for the business time zone.
  const org = useGetOrg(orgId ?? '', { query: { enabled: orgId !== null && mayRead } })
  const ownBranding = Boolean(org.data?.logo_url)
  return (
    <footer className="border-t border-border px-4 py-3 text-center text-xs text-muted-foreground">
      {t('layout.footer.rights', {
        year,
        product: t('common.productName', 'Tavro'),
        defaultValue: '© {{year}} {{product}}. All rights reserved.',
      })}
      {/* A business shown under its own brand still says whose software it runs on. */}
      {ownBranding ? <span className="ms-2">· {t('layout.footer.poweredBy')}</span> : null}
    </footer>
  )
}
