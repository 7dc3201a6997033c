import type { ReactElement } from 'react'
import { useTranslation } from 'react-i18next'
import { setThemePreference, useThemePreference, type ThemePreference } from '@/app/preferences/theme'
import { THEME_OPTIONS as OPTIONS } from './theme-menu'
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuTrigger,
} from '@/app/ui/dropdown-menu'

export default function ThemeMenuDropdown({ trigger }: { trigger: ReactElement }) {
  const { t } = useTranslation()
  const theme = useThemePreference()
  // Mounted by the first press on the plain trigger: open at once.
  return (
    <DropdownMenu defaultOpen>
      <DropdownMenuTrigger asChild>{trigger}</DropdownMenuTrigger>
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
