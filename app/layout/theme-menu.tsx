import { MonitorIcon, MoonIcon, SunIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { setThemePreference, useThemePreference, type ThemePreference } from '@/app/preferences/theme'
import { Button } from '@/app/ui/button'
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuTrigger,
} from '@/app/ui/dropdown-menu'

const OPTIONS: { value: ThemePreference; key: string; label: string; icon: typeof SunIcon }[] = [
  { value: 'light', key: 'layout.theme.light', label: 'Light', icon: SunIcon },
  { value: 'dark', key: 'layout.theme.dark', label: 'Dark', icon: MoonIcon },
  { value: 'system', key: 'layout.theme.system', label: 'System', icon: MonitorIcon },
]

export function ThemeMenu() {
  const { t } = useTranslation()
  const theme = useThemePreference()
  const Current = OPTIONS.find((o) => o.value === theme)?.icon ?? MonitorIcon
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button variant="ghost" size="icon" aria-label={t('layout.theme.label', 'Theme')}>
          <Current aria-hidden />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        <DropdownMenuRadioGroup value={theme} onValueChange={(v) => setThemePreference(v as ThemePreference)}>
          {OPTIONS.map(({ value, key, label, icon: Icon }) => (
            <DropdownMenuRadioItem key={value} value={value}>
              <Icon aria-hidden />
              {t(key, label)}
            </DropdownMenuRadioItem>
          ))}
        </DropdownMenuRadioGroup>
      </DropdownMenuContent>
    </DropdownMenu>
  )
}
