import { describe, expect, it } from 'vitest'
import { checkImageFile, displayUrl, followJob, readUploadAnswer, type AssetJob } from './image-upload'

const LIMIT = 5 * 1024 * 1024

describe('image uploader rules', () => {
  it.each([
    [{ type: 'image/png', size: LIMIT }, null],
    [{ type: 'image/webp', size: LIMIT + 1 }, 'uploader.tooLarge'],
    [{ type: 'application/pdf', size: 10 }, 'uploader.notImage'],
  ])('%j → %s', (file, refusal) => {
    expect(checkImageFile(file)).toBe(refusal)
  })

  it('reads the upload answer as an address or a processing job', () => {
    expect(readUploadAnswer('https://cdn/x.png')).toEqual({ kind: 'url', url: 'https://cdn/x.png' })
    expect(readUploadAnswer({ url: '/x.png' })).toEqual({ kind: 'url', url: '/x.png' })
    expect(readUploadAnswer({ status: 'processing', asset_job_id: 'j1' })).toEqual({
      kind: 'processing',
      jobId: 'j1',
    })
    expect(displayUrl({ variants: { thumb: { url: 't' }, full: { url: 'f' } } })).toBe('t')
  })

  it('follows a job every 3 s and gives up 60 s after the upload', async () => {
    let clock = 0
    const reads: number[] = []
    const fetchJob = async (): Promise<AssetJob> => {
      reads.push(clock)
      return { status: 'processing' }
    }
    const result = await followJob('j1', {
      startedAt: 0,
      now: () => clock,
      sleep: async (ms) => void (clock += ms),
      fetchJob,
    })
    expect(result).toEqual({ kind: 'timeout' })
    expect(reads).toEqual([
      3000, 6000, 9000, 12000, 15000, 18000, 21000, 24000, 27000, 30000, 33000, 36000, 39000, 42000, 45000,
      48000, 51000, 54000, 57000, 60000,
    ])
  })

  it('shows the tile of a finished job and the error of a failed one', async () => {
    let clock = 0
    const answers: AssetJob[] = [
      { status: 'processing' },
      { status: 'done', result: { variants: { tile: { url: '/tile.webp' } } } },
    ]
    const done = await followJob('j', {
      startedAt: 0,
      now: () => clock,
      sleep: async (ms) => void (clock += ms),
      fetchJob: async () => answers.shift()!,
    })
    expect(done).toEqual({ kind: 'done', url: '/tile.webp' })
    const failed = await followJob('j', {
      startedAt: 0,
      now: () => 0,
      sleep: async () => {},
      fetchJob: async () => ({ status: 'failed', error: 'corrupt' }),
    })
    expect(failed).toEqual({ kind: 'failed', error: 'corrupt' })
  })
})
