import { useTranslation } from 'react-i18next'
import { setLanguage } from '@/app/i18n/language'
import { usePreferences } from '@/app/preferences/app-preferences'
import { Button } from '@/app/ui/button'

/** Shows the other language's mark ("ع" while in English, "EN" while in Arabic) and switches to it. */
export function LanguageToggle() {
  const { t } = useTranslation()
  const language = usePreferences((p) => p.language)
  const other = language === 'ar' ? 'en' : 'ar'
  return (
    <Button
      variant="ghost"
      size="icon"
      aria-label={t('layout.language.switch', 'Switch language')}
      title={t('layout.language.switch', 'Switch language')}
      lang={other}
      onClick={() => setLanguage(other)}
      className="font-semibold"
    >
      {language === 'ar' ? 'EN' : 'ع'}
    </Button>
  )
}
