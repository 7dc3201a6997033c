import { afterEach, describe, expect, it, vi } from 'vitest'
import { saveThroughHost, SaveFailedError } from './downloads'
import { hostRequest } from './host'

// The host's side of the channel, as the relay delivers it: messages posted in this window.
function hostPosts(data: unknown, source: MessageEventSource | null = window) {
  window.dispatchEvent(new MessageEvent('message', { data, source }))
}
const event = (e: Record<string, unknown>) => ({ tavroHost: 'event', event: JSON.stringify(e) })

describe('saving through the desktop program', () => {
  let clicked: { href: string; download: string }[] = []
  const objectUrl = 'blob:tavro://localhost/1111'
  afterEach(() => vi.restoreAllMocks())

  function start() {
    clicked = []
    vi.spyOn(URL, 'createObjectURL').mockReturnValue(objectUrl)
    vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {})
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push({ href: this.href, download: this.download })
    })
    return saveThroughHost(new Blob(['x']), 'Tavro-Branches-2026-12-16.xlsx')
  }

  it('answers where the host saved the file, matched by the download address', async () => {
    const saving = start()
    expect(clicked).toEqual([{ href: objectUrl, download: 'Tavro-Branches-2026-12-16.xlsx' }])
    // Another download's event and a frame's forgery are not this file's answer.
    hostPosts(event({ type: 'download', url: 'blob:tavro://localhost/other', ok: false, error: 'x' }))
    hostPosts(event({ type: 'download', url: objectUrl, ok: false, error: 'forged' }), null)
    hostPosts(
      event({
        type: 'download',
        url: objectUrl,
        ok: true,
        id: 7,
        name: 'Tavro-Branches-2026-12-16 (2).xlsx',
        folder: '/home/owner/Downloads',
        path: '/home/owner/Downloads/Tavro-Branches-2026-12-16 (2).xlsx',
      }),
    )
    await expect(saving).resolves.toEqual({
      saved: true,
      id: 7,
      name: 'Tavro-Branches-2026-12-16 (2).xlsx',
      folder: '/home/owner/Downloads',
      path: '/home/owner/Downloads/Tavro-Branches-2026-12-16 (2).xlsx',
    })
  })

  it('fails with the folder and the reason when the host could not save it', async () => {
    const saving = start()
    hostPosts(
      event({
        type: 'download',
        url: objectUrl,
        ok: false,
        error: 'Not a directory',
        folder: '/home/owner/Blocked',
      }),
    )
    const error = await saving.catch((e: unknown) => e)
    expect(error).toBeInstanceOf(SaveFailedError)
    expect(error).toMatchObject({ folder: '/home/owner/Blocked', reason: 'Not a directory' })
  })
})

describe('host requests', () => {
  it('take the answer with their own number and give up when nothing answers', async () => {
    const posted: { tavroHost: string; id: number; message: string }[] = []
    const post = vi.spyOn(window, 'postMessage').mockImplementation((data: unknown) => {
      const d = data as { tavroHost: string; id: number; message: string }
      posted.push(d)
      if (posted.length > 1) return
      hostPosts({ tavroHost: 'reply', id: d.id + 1000, reply: '{"ok":true,"wrong":1}' })
      hostPosts({ tavroHost: 'reply', id: d.id, reply: '{"ok":true,"notices":[]}' })
    })
    await expect(hostRequest({ cmd: 'page.notices' })).resolves.toEqual({ ok: true, notices: [] })
    expect(JSON.parse(posted[0]!.message)).toEqual({ cmd: 'page.notices' })
    expect(post).toHaveBeenCalledWith(expect.objectContaining({ tavroHost: 'request' }), '/')
    await expect(hostRequest({ cmd: 'page.notices' }, 50)).resolves.toMatchObject({ ok: false })
  })
})
