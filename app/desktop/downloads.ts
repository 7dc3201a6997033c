// Saving a file in the desktop program: the page starts an ordinary download, the host saves it in
// the Downloads folder under a name that replaces nothing, and says where it went (or why it failed).
import { hostRequest, onHostEvent, type HostEvent } from './host'

export type SavedFile = { saved: true; id: number; name: string; folder: string; path: string }

/** The host could not save the file; `folder` is where it tried. */
export class SaveFailedError extends Error {
  constructor(
    readonly reason: string,
    readonly folder: string,
  ) {
    super(`The file could not be saved: ${reason}`)
    this.name = 'SaveFailedError'
  }
}

type DownloadEvent = HostEvent & {
  url?: string
  ok?: boolean
  id?: number
  name?: string
  folder?: string
  path?: string
  error?: string
}

/** Downloads `blob` as `fileName` through the host; settles when the file is saved or has failed. */
export function saveThroughHost(blob: Blob, fileName: string, timeoutMs = 120_000): Promise<SavedFile> {
  const url = URL.createObjectURL(blob)
  return new Promise<SavedFile>((resolve, reject) => {
    const stop = onHostEvent((event: DownloadEvent) => {
      if (event.type !== 'download' || event.url !== url) return
      finish()
      if (event.ok && typeof event.id === 'number') {
        resolve({
          saved: true,
          id: event.id,
          name: String(event.name ?? fileName),
          folder: String(event.folder ?? ''),
          path: String(event.path ?? ''),
        })
      } else {
        reject(new SaveFailedError(String(event.error ?? 'unknown'), String(event.folder ?? '')))
      }
    })
    const timer = setTimeout(() => {
      finish()
      reject(new SaveFailedError('the desktop program did not save the file', ''))
    }, timeoutMs)
    function finish() {
      stop()
      clearTimeout(timer)
      setTimeout(() => URL.revokeObjectURL(url), 1_000)
    }
    const a = document.createElement('a')
    a.href = url
    a.download = fileName
    a.style.display = 'none'
    document.body.appendChild(a)
    a.click()
    a.remove()
  })
}

/** Opens the folder of a file the host saved, with the file selected where the desktop can. */
export async function showInFolder(id: number): Promise<boolean> {
  return (await hostRequest({ cmd: 'downloads.show', id })).ok
}
