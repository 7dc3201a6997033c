import { Outlet, useSearch } from '@tanstack/react-router'
import { useCallback, useState } from 'react'
import { useTranslation } from 'react-i18next'
import { usePermissions } from '@/app/access/use-permissions'
import { ErrorState } from '@/app/components/error-state'
import { useLiveUpdates } from '@/app/live/live-updates'
import { useFirstRunRedirect } from '@/app/session/first-run'
import { TooltipProvider } from '@/app/ui/tooltip'
import { AppFooter } from './app-footer'
import { AppHeader } from './app-header'
import { AppSidebar } from './app-sidebar'
import { CommandPalette, usePaletteShortcut } from './command-palette'
import { useLayoutStart } from './layout-start'
import { SidebarProvider } from './sidebar-context'

/** The frame around every signed-in screen: sidebar, header with the scope bar, content, footer. */
export function AppLayout() {
  useLayoutStart()
  useFirstRunRedirect()
  const { branchId } = useSearch({ strict: false }) as { branchId?: string }
  useLiveUpdates(branchId)
  const { t } = useTranslation()
  const permissionView = usePermissions()
  const [paletteOpen, setPaletteOpen] = useState(false)
  const togglePalette = useCallback(() => setPaletteOpen((o) => !o), [])
  usePaletteShortcut(togglePalette)
  // Hints live inside the frame only, so the tooltip machinery loads with it rather than with the sign-in page.
  return (
    <TooltipProvider delayDuration={200}>
      <SidebarProvider>
        <div className="flex min-h-screen w-full bg-background">
          <AppSidebar />
          <div className="flex min-w-0 flex-1 flex-col">
            <AppHeader onOpenPalette={() => setPaletteOpen(true)} />
            <main id="main" className="flex-1 p-4 sm:p-6">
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
