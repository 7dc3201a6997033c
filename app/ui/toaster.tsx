import { Toaster as Sonner } from 'sonner'
import { usePreferences } from '@/app/preferences/app-preferences'
import { resolveTheme, useThemePreference } from '@/app/preferences/theme'

// Notifications: top centre, coloured by kind, each with a close button. Screens call `notify` from
// app/components/notify.ts (or sonner's `toast`) with translated texts.
export function Toaster() {
  const theme = useThemePreference()
  const language = usePreferences((p) => p.language)
  return (
    <Sonner
      position="top-center"
      richColors
      closeButton
      theme={resolveTheme(theme)}
      dir={language === 'ar' ? 'rtl' : 'ltr'}
      toastOptions={{ className: 'font-sans' }}
    />
  )
}
