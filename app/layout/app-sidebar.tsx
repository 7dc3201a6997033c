import { Link, useRouterState } from '@tanstack/react-router'
import { useTranslation } from 'react-i18next'
import { scopeOf } from '@/app/routes/scope-search'
import { cn } from '@/app/ui/cn'
import { Sheet, SheetContent, SheetDescription, SheetTitle } from '@/app/ui/sheet'
import { SIDEBAR_ID, useSidebar } from './sidebar-context'
import { SidebarNav } from './sidebar-nav'
import { useVisibleNavigation } from './use-navigation'

function SidebarLogo({ iconsOnly, onNavigate }: { iconsOnly: boolean; onNavigate?: () => void }) {
  const { t, i18n } = useTranslation()
  const rtl = i18n.dir() === 'rtl'
  return (
    <Link
      to="/"
      search={(prev: Record<string, unknown>) => scopeOf(prev)}
      onClick={onNavigate}
      aria-label={t('common.productName', 'Tavro')}
      className={cn('flex h-14 shrink-0 items-center px-4', iconsOnly && 'justify-center px-0')}
    >
      {iconsOnly ? (
        <img src="/Icon.svg" alt="" className="size-8 dark:[filter:invert(1)_hue-rotate(180deg)]" />
      ) : (
        <img
          src={rtl ? '/tavro_ar.svg' : '/tavro.svg'}
          alt=""
          className="h-8 w-auto dark:[filter:invert(1)_hue-rotate(180deg)]"
        />
      )}
    </Link>
  )
}

/** The navigation sidebar: a column on wide screens (foldable to icons), a sheet on narrow ones. */
export function AppSidebar() {
  const { t } = useTranslation()
  const { open, openMobile, isMobile, setOpenMobile } = useSidebar()
  const groups = useVisibleNavigation()
  const pathname = useRouterState({ select: (s) => s.location.pathname })

  if (isMobile) {
    const close = () => setOpenMobile(false)
    return (
      <Sheet open={openMobile} onOpenChange={setOpenMobile}>
        <SheetContent aria-describedby={undefined}>
          <SheetTitle className="sr-only">{t('layout.sidebar.title', 'Navigation')}</SheetTitle>
          <SheetDescription className="sr-only">{t('layout.sidebar.title', 'Navigation')}</SheetDescription>
          <SidebarLogo iconsOnly={false} onNavigate={close} />
          <SidebarNav groups={groups} pathname={pathname} iconsOnly={false} onNavigate={close} />
        </SheetContent>
      </Sheet>
    )
  }

  return (
    <aside
      id={SIDEBAR_ID}
      data-state={open ? 'expanded' : 'collapsed'}
      aria-label={t('layout.sidebar.title', 'Navigation')}
      className={cn(
        'sticky top-0 flex h-screen shrink-0 flex-col border-e border-border bg-sidebar text-sidebar-foreground transition-[width] duration-200',
        open ? 'w-64' : 'w-14',
      )}
    >
      <SidebarLogo iconsOnly={!open} />
      <SidebarNav groups={groups} pathname={pathname} iconsOnly={!open} />
    </aside>
  )
}
