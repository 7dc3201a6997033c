// The API client first: it reads the stored token before any store is restored.
import { checkClientSettings } from '@/app/api/client'
import { DirectionProvider } from '@radix-ui/react-direction'
import { QueryClientProvider } from '@tanstack/react-query'
import { RouterProvider } from '@tanstack/react-router'
import { StrictMode, useEffect, type ReactNode } from 'react'
import { createRoot } from 'react-dom/client'
import { startAccess } from '@/app/access/start-access'
import { AppErrorBoundary } from '@/app/components/app-error-boundary'
import { ConfirmProvider } from '@/app/components/confirm-dialog'
import { startDesktop } from '@/app/desktop'
import { startErrorReporting } from '@/app/error-reporting'
import { directionOf, startLanguage } from '@/app/i18n/language'
import { loadComputationCore } from '@/app/load-core'
import { usePreferences } from '@/app/preferences/app-preferences'
import { startTheme } from '@/app/preferences/theme'
import { ReducedMotion } from '@/app/preferences/reduced-motion'
import { queryClient } from '@/app/query-client'
import { createAppRouter } from '@/app/router'
import { startSession } from '@/app/session/session'
import { showStartFailure } from '@/app/start-failure'
import '@/assets/styles.css'

const rootElement = document.getElementById('root')!
let mounted = false

// Until the application has mounted, any uncaught failure replaces the page with the plain failure page.
function onEarlyError(event: ErrorEvent | PromiseRejectionEvent) {
  if (mounted) return
  showStartFailure(rootElement, 'reason' in event ? event.reason : (event.error ?? event.message))
}
window.addEventListener('error', onEarlyError)
window.addEventListener('unhandledrejection', onEarlyError)

/** Marks the start finished once React has committed the first render. */
function MountedSignal() {
  useEffect(() => {
    mounted = true
  }, [])
  return null
}

function Direction({ children }: { children: ReactNode }) {
  const language = usePreferences((p) => p.language)
  return <DirectionProvider dir={directionOf(language)}>{children}</DirectionProvider>
}

async function start() {
  // 1. Theme first, so the first paint has the right colours; the language sets lang/dir likewise.
  startTheme()
  // Its tables are fetched beside the core below.
  const languageReady = startLanguage()
  // The build settings: a bad API base stops here with a plain message.
  try {
    checkClientSettings()
  } catch (error) {
    showStartFailure(rootElement, error)
    return
  }
  // The session is read back and handed to the API client before the first route loads.
  startSession()
  // The permission view follows the signed-in user from here on: navigation and the access guard read it.
  startAccess()
  // In the desktop program: the host learns the language and hands over its notices.
  startDesktop()
  // 2. The route tree.
  const router = createAppRouter(queryClient)
  // 3. Error reporting, by role only: its failures never stop the start.
  void startErrorReporting()
  // 4. The computation core; the screens may call it only after this.
  try {
    await Promise.all([loadComputationCore(), languageReady])
  } catch (error) {
    showStartFailure(rootElement, error)
    return
  }
  // 5. Mount.
  try {
    const onMountError = (error: unknown) => {
      if (mounted) return console.error(error)
      console.error('Tavro failed to mount', error)
      showStartFailure(rootElement, error)
    }
    createRoot(rootElement, { onUncaughtError: onMountError }).render(
      <StrictMode>
        <MountedSignal />
        <AppErrorBoundary>
          <QueryClientProvider client={queryClient}>
            <ReducedMotion>
              <Direction>
                <ConfirmProvider>
                  <RouterProvider router={router} />
                </ConfirmProvider>
              </Direction>
            </ReducedMotion>
          </QueryClientProvider>
        </AppErrorBoundary>
      </StrictMode>,
    )
  } catch (error) {
    console.error('Tavro failed to mount', error)
    showStartFailure(rootElement, error)
  }
}

void start()
