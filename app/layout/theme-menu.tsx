import { MonitorIcon, MoonIcon, SunIcon } from 'lucide-react'
import { lazy, Suspense, useState } from 'react'
import { useTranslation } from 'react-i18next'
import { useThemePreference, type ThemePreference } from '@/app/preferences/theme'
import { Button } from '@/app/ui/button'

export const THEME_OPTIONS: { value: ThemePreference; key: string; label: string; icon: typeof SunIcon }[] = [
  { value: 'light', key: 'layout.theme.light', label: 'Light', icon: SunIcon },
  { value: 'dark', key: 'layout.theme.dark', label: 'Dark', icon: MoonIcon },
  { value: 'system', key: 'layout.theme.system', label: 'System', icon: MonitorIcon },
]

// The menu (Radix's dropdown with its positioning, focus and scroll handling) is fetched on the first press: the
// sign-in page shows the button from its first paint without carrying the menu.
const ThemeMenuDropdown = lazy(() => import('./theme-menu-dropdown'))

export function ThemeMenu() {
  const { t } = useTranslation()
  const theme = useThemePreference()
  const [pressed, setPressed] = useState(false)
  const Current = THEME_OPTIONS.find((o) => o.value === theme)?.icon ?? MonitorIcon
  const trigger = (
    <Button
      variant="ghost"
      size="icon"
      aria-label={t('layout.theme.label', 'Theme')}
      aria-haspopup="menu"
      onClick={pressed ? undefined : () => setPressed(true)}
    >
      <Current aria-hidden />
    </Button>
  )
  if (!pressed) return trigger
  return (
    <Suspense fallback={trigger}>
      <ThemeMenuDropdown trigger={trigger} />
    </Suspense>
  )
}
