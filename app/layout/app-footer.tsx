import { useTranslation } from 'react-i18next'
import { usePreferences } from '@/app/preferences/app-preferences'
import { businessDayOf } from '@/app/scope/business-calendar'

export function AppFooter() {
  const { t } = useTranslation()
  const timeZone = usePreferences((p) => p.activeTimezone)
  const year = businessDayOf(new Date(), timeZone).year
  return (
    <footer className="border-t border-border px-4 py-3 text-center text-xs text-muted-foreground">
      {t('layout.footer.rights', {
        year,
        product: t('common.productName', 'Tavro'),
        defaultValue: '© {{year}} {{product}}. All rights reserved.',
      })}
    </footer>
  )
}
