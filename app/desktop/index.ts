// What the page does for the desktop program: tells it the interface language (its context menu
// follows), and shows the notices it keeps for the page, such as a reload after the page's process
// stopped. Nothing happens in a browser.
import i18next from 'i18next'
import { toast } from 'sonner'
import { API_BASE } from '@/app/api/client'
import { preferencesStore } from '@/app/preferences/app-preferences'
import { queryClient } from '@/app/query-client'
import { hostRequest, isDesktop } from './host'
import { probeService, watchService } from './service-watch'

export { isDesktop, hostRequest, onHostEvent } from './host'
export { saveThroughHost, showInFolder, SaveFailedError, type SavedFile } from './downloads'

const NOTICE_KEYS: Record<string, string> = {
  'page-crashed': 'desktop.pageRestarted',
  'page-memory': 'desktop.pageRestartedMemory',
}

/** Waits for the notification area to be on screen (it comes with the first route). */
function whenToasterMounted(done: () => void, deadline = Date.now() + 20_000) {
  if (document.querySelector('section[aria-live]') || Date.now() > deadline) return done()
  setTimeout(() => whenToasterMounted(done, deadline), 100)
}

export function startDesktop() {
  if (!isDesktop()) return
  let language = preferencesStore.get().language
  void hostRequest({ cmd: 'page.language', language })
  preferencesStore.subscribe((state) => {
    if (state.language === language) return
    language = state.language
    void hostRequest({ cmd: 'page.language', language })
  })
  // The service runs on this computer: when it stops answering, the page says so and recovers on its own.
  watchService(queryClient, { probe: probeService(API_BASE) })
  void hostRequest({ cmd: 'page.notices' }).then((answer) => {
    const notices = Array.isArray(answer.notices) ? (answer.notices as unknown[]) : []
    if (notices.length === 0) return
    whenToasterMounted(() => {
      for (const n of notices) {
        const key = NOTICE_KEYS[String(n)]
        if (key) toast.warning(i18next.t(key))
      }
    })
  })
}
