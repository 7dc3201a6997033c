// The local service going away, in the desktop program: the page says so plainly, offers Retry, keeps
// asking, and once the service answers again refetches what is on screen (no reload, nothing typed is
// lost).
import type { QueryClient } from '@tanstack/react-query'
import { isAxiosError } from 'axios'
import i18next from 'i18next'
import { toast } from 'sonner'

const NOTICE_ID = 'tavro-service-down'

export type ServiceWatchOptions = {
  /** Resolves when the service answers anything at all, rejects when nothing answers. */
  probe: () => Promise<unknown>
  /** How often to ask while all is well, and while the service is down. */
  upEveryMs?: number
  downEveryMs?: number
  notify?: {
    show: (retry: () => void) => void
    hide: () => void
  }
}

/** A request that never got an answer (no HTTP response at all). */
export function isUnanswered(error: unknown): boolean {
  return isAxiosError(error) && !error.response && error.code !== 'ERR_CANCELED'
}

const toastNotice = {
  show: (retry: () => void) =>
    void toast.error(i18next.t('desktop.serviceDown'), {
      id: NOTICE_ID,
      duration: Infinity,
      action: { label: i18next.t('common.retry', 'Retry'), onClick: retry },
    }),
  hide: () => void toast.dismiss(NOTICE_ID),
}

export function watchService(queryClient: QueryClient, options: ServiceWatchOptions): () => void {
  const { probe, upEveryMs = 15_000, downEveryMs = 2_000, notify = toastNotice } = options
  let down = false
  let timer: ReturnType<typeof setTimeout> | undefined
  let checking = false
  let stopped = false

  const schedule = () => {
    clearTimeout(timer)
    if (!stopped) timer = setTimeout(() => void check(), down ? downEveryMs : upEveryMs)
  }

  async function check() {
    if (checking || stopped) return
    checking = true
    let answered = true
    try {
      await probe()
    } catch {
      answered = false
    }
    checking = false
    if (!answered && !down) {
      down = true
      notify.show(() => void check())
    } else if (answered && down) {
      down = false
      notify.hide()
      // Everything that failed while the service was away is asked again.
      void queryClient.refetchQueries({ type: 'active' })
    }
    schedule()
  }

  // A request that got no answer is a reason to ask at once.
  const unsubscribe = queryClient.getQueryCache().subscribe((event) => {
    if (event.type === 'updated' && event.action.type === 'error' && isUnanswered(event.action.error))
      void check()
  })
  schedule()
  return () => {
    stopped = true
    clearTimeout(timer)
    unsubscribe()
  }
}

/** Any answer of the service's origin counts; only a refused or dropped connection does not. */
export function probeService(apiBase: string): () => Promise<unknown> {
  return () => fetch(apiBase, { method: 'GET', mode: 'no-cors', cache: 'no-store', credentials: 'omit' })
}
