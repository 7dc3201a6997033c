import { Outlet, useRouterState, useSearch } from '@tanstack/react-router'
import { useCallback, useEffect, useRef, useState, type MouseEvent } from 'react'
import { useTranslation } from 'react-i18next'
import { usePermissions } from '@/app/access/use-permissions'
import { ErrorState } from '@/app/components/error-state'
import { useLiveUpdates } from '@/app/live/live-updates'
import { useFirstRunRedirect } from '@/app/session/first-run'
import { useStaffSetupWatch } from '@/app/staff/setup-checklist'
import { TooltipProvider } from '@/app/ui/tooltip'
import { AppFooter } from './app-footer'
import { AppHeader } from './app-header'
import { AppSidebar } from './app-sidebar'
import { CommandPalette, usePaletteShortcut } from './command-palette'
import { useLayoutStart } from './layout-start'
import { SidebarProvider } from './sidebar-context'
import { focusPageStart, reachedByNavigation, watchFocus } from '@/app/ui/focus-return'

/** The frame around every signed-in screen: sidebar, header with the scope bar, content, footer. */
export function AppLayout() {
  useLayoutStart()
  useFirstRunRedirect()
  const { branchId } = useSearch({ strict: false }) as { branchId?: string }
  useLiveUpdates(branchId)
  useStaffSetupWatch()
  const { t } = useTranslation()
  const permissionView = usePermissions()
  const [paletteOpen, setPaletteOpen] = useState(false)
  const togglePalette = useCallback(() => setPaletteOpen((o) => !o), [])
  usePaletteShortcut(togglePalette)
  useFocusOnNavigation()
  // Hints live inside the frame only, so the tooltip machinery loads with it rather than with the sign-in page.
  return (
    <TooltipProvider delayDuration={200}>
      <SidebarProvider>
        <a
          href="#main"
          onClick={skipToContent}
          className="sr-only z-50 rounded-md bg-primary px-3 py-2 text-sm font-medium text-primary-foreground focus:not-sr-only focus:fixed focus:start-3 focus:top-3"
        >
          {t('layout.skipToContent')}
        </a>
        <div className="flex min-h-screen w-full bg-background">
          <AppSidebar />
          <div className="flex min-w-0 flex-1 flex-col">
            <AppHeader onOpenPalette={() => setPaletteOpen(true)} />
            <main id="main" tabIndex={-1} className="flex-1 p-4 outline-none sm:p-6">
              {permissionView.status === 'error' ? (
                <ErrorState
                  title={t('layout.accessError', "Couldn't load what you're allowed to do here.")}
                  message={permissionView.error}
                  onRetry={permissionView.retry}
                />
              ) : (
                <Outlet />
              )}
            </main>
            <AppFooter />
          </div>
        </div>
        <CommandPalette open={paletteOpen} onOpenChange={setPaletteOpen} />
      </SidebarProvider>
    </TooltipProvider>
  )
}

function skipToContent(event: MouseEvent) {
  event.preventDefault()
  focusPageStart()
}

/** The heading of the page shown takes focus: the screen reader reads where the person now is. */
function useFocusOnNavigation() {
  const pathname = useRouterState({ select: (s) => s.location.pathname })
  const first = useRef(true)
  useEffect(() => watchFocus(), [])
  useEffect(() => {
    // A fresh load leaves the focus to the browser; arriving from another page (signing in) moves it.
    if (first.current) {
      first.current = false
      if (!reachedByNavigation()) return
    }
    // The page may still be loading its code; wait for its heading, a little.
    let frames = 0
    let handle = 0
    const tryFocus = () => {
      const active = document.activeElement
      // A dialog opened by the address, or a field the page focused itself, keeps focus.
      if (
        active &&
        active !== document.body &&
        active.closest('#main, [role="dialog"], [role="alertdialog"]')
      )
        return
      if (document.querySelector('#main h1') || frames++ > 120) focusPageStart()
      else handle = requestAnimationFrame(tryFocus)
    }
    handle = requestAnimationFrame(tryFocus)
    return () => cancelAnimationFrame(handle)
  }, [pathname])
}
