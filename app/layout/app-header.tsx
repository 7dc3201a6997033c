import { PanelLeftIcon, SearchIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { Button } from '@/app/ui/button'
import { AccountMenu } from './account-menu'
import { LanguageToggle } from './language-toggle'
import { ScopeBar } from './scope-bar'
import { SIDEBAR_ID, useSidebar } from './sidebar-context'
import { ThemeMenu } from './theme-menu'

const isMac = typeof navigator !== 'undefined' && /Mac|iPhone|iPad/.test(navigator.platform)

export function AppHeader({ onOpenPalette }: { onOpenPalette: () => void }) {
  const { t } = useTranslation()
  const { toggle, isMobile, open, openMobile } = useSidebar()
  return (
    <header className="sticky top-0 z-30 flex h-14 shrink-0 items-center gap-2 border-b border-border bg-background/95 px-3 backdrop-blur sm:px-4">
      <Button
        variant="ghost"
        size="icon"
        onClick={toggle}
        aria-label={t('layout.sidebar.toggle', 'Toggle sidebar')}
        aria-expanded={isMobile ? openMobile : open}
        aria-controls={isMobile ? undefined : SIDEBAR_ID}
      >
        <PanelLeftIcon aria-hidden className="rtl:-scale-x-100" />
      </Button>
      <Button
        variant="outline"
        size="sm"
        onClick={onOpenPalette}
        className="gap-2 text-muted-foreground"
        aria-label={t('layout.palette.search', 'Search…')}
        aria-keyshortcuts={isMac ? 'Meta+K' : 'Control+K'}
      >
        <SearchIcon aria-hidden />
        <span className="hidden lg:inline">{t('layout.palette.search', 'Search…')}</span>
        <kbd dir="ltr" className="rounded border border-border bg-muted px-1.5 font-mono text-[10px]">
          {isMac ? '⌘K' : 'Ctrl K'}
        </kbd>
      </Button>
      <div className="min-w-0 flex-1">
        <ScopeBar narrow={isMobile} />
      </div>
      <ThemeMenu />
      <LanguageToggle />
      <AccountMenu />
    </header>
  )
}
