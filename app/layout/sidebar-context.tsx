import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react'
import { preferences, usePreferences } from '@/app/preferences/app-preferences'
import { NARROW_QUERY, useMediaQuery } from './use-media-query'

export const SIDEBAR_COOKIE = 'sidebar_state'
/** The wide sidebar's element id, for the toggle's `aria-controls`. */
export const SIDEBAR_ID = 'app-sidebar'
const SIDEBAR_COOKIE_MAX_AGE = 60 * 60 * 24 * 7

type SidebarState = {
  /** Wide screens: the sidebar shows labels (true) or icons only (false). */
  open: boolean
  /** Narrow screens: the sheet is showing. */
  openMobile: boolean
  isMobile: boolean
  setOpenMobile: (open: boolean) => void
  toggle: () => void
}

const SidebarContext = createContext<SidebarState | null>(null)

export function useSidebar(): SidebarState {
  const state = useContext(SidebarContext)
  if (!state) throw new Error('useSidebar needs a SidebarProvider above it')
  return state
}

export function writeSidebarCookie(open: boolean) {
  document.cookie = `${SIDEBAR_COOKIE}=${open}; path=/; max-age=${SIDEBAR_COOKIE_MAX_AGE}`
}

export function SidebarProvider({ children }: { children: ReactNode }) {
  const collapsed = usePreferences((p) => p.sidebarCollapsed)
  const isMobile = useMediaQuery(NARROW_QUERY)
  const [openMobile, setOpenMobile] = useState(false)
  const open = !collapsed

  const toggle = useCallback(() => {
    if (isMobile) {
      setOpenMobile((o) => !o)
      return
    }
    preferences.setSidebarCollapsed(open)
    writeSidebarCookie(!open)
  }, [isMobile, open])

  // Ctrl+B (Cmd+B on a Mac) folds and unfolds the sidebar from anywhere.
  useEffect(() => {
    function onKeyDown(event: KeyboardEvent) {
      if (event.key.toLowerCase() === 'b' && (event.ctrlKey || event.metaKey) && !event.altKey) {
        event.preventDefault()
        toggle()
      }
    }
    window.addEventListener('keydown', onKeyDown)
    return () => window.removeEventListener('keydown', onKeyDown)
  }, [toggle])

  const value = useMemo(
    () => ({ open, openMobile, isMobile, setOpenMobile, toggle }),
    [open, openMobile, isMobile, toggle],
  )
  return <SidebarContext.Provider value={value}>{children}</SidebarContext.Provider>
}
