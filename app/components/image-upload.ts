import { apiRequest } from '@/app/api/client'

// The rules of the shared image uploader, apart from its looks: what may be sent, what an upload
// answers, and following an image the service is still processing.

export const IMAGE_TYPES = ['image/png', 'image/jpeg', 'image/webp'] as const
export const DEFAULT_MAX_BYTES = 5 * 1024 * 1024
export const JOB_POLL_MS = 3000
export const JOB_LIMIT_MS = 60_000

/** The refusal's text key, or null when the file may be sent. Nothing is sent for a refused file. */
export function checkImageFile(
  file: Pick<File, 'type' | 'size'>,
  maxBytes = DEFAULT_MAX_BYTES,
): string | null {
  if (!file.type.startsWith('image/')) return 'uploader.notImage'
  if (file.size > maxBytes) return 'uploader.tooLarge'
  return null
}

export type UploadAnswer = string | { url?: string | null; status?: string; asset_job_id?: string } | null
export type UploadOutcome =
  { kind: 'url'; url: string } | { kind: 'processing'; jobId: string } | { kind: 'none' }

export function readUploadAnswer(answer: UploadAnswer): UploadOutcome {
  if (typeof answer === 'string' && answer !== '') return { kind: 'url', url: answer }
  if (answer && typeof answer === 'object') {
    if (answer.status === 'processing' && answer.asset_job_id)
      return { kind: 'processing', jobId: answer.asset_job_id }
    if (typeof answer.url === 'string' && answer.url !== '') return { kind: 'url', url: answer.url }
  }
  return { kind: 'none' }
}

export type ImageVariant = { url: string; width?: number; height?: number }
export type ImageAsset = { variants?: { thumb?: ImageVariant; tile?: ImageVariant; full?: ImageVariant } }
export type AssetJob = {
  status: 'processing' | 'done' | 'failed' | string
  error?: string | null
  result?: ImageAsset & { url?: string }
}

/** The address shown for a stored image: the tile variant, else the thumbnail, else the full one. */
export function displayUrl(image: ImageAsset | string | null | undefined): string | null {
  if (!image) return null
  if (typeof image === 'string') return image
  const v = image.variants
  return v?.tile?.url ?? v?.thumb?.url ?? v?.full?.url ?? null
}

/** The three variants offered to the browser as 128, 512 and 1600 pixel widths. */
export function srcSet(image: ImageAsset | string | null | undefined): string | undefined {
  if (!image || typeof image === 'string') return undefined
  const v = image.variants
  const parts = [
    v?.thumb && `${v.thumb.url} 128w`,
    v?.tile && `${v.tile.url} 512w`,
    v?.full && `${v.full.url} 1600w`,
  ].filter(Boolean)
  return parts.length > 0 ? parts.join(', ') : undefined
}

export type JobResult =
  { kind: 'done'; url: string | null } | { kind: 'failed'; error: string | null } | { kind: 'timeout' }

export function fetchAssetJob(jobId: string, signal?: AbortSignal): Promise<AssetJob> {
  return apiRequest<AssetJob>({ url: `/assets/jobs/${encodeURIComponent(jobId)}`, method: 'GET', signal })
}

/** Reads the job every 3 s until it is done or failed, for at most 60 s from `startedAt`. */
export async function followJob(
  jobId: string,
  options: {
    startedAt: number
    now?: () => number
    sleep?: (ms: number) => Promise<void>
    fetchJob?: (id: string) => Promise<AssetJob>
    signal?: AbortSignal
  },
): Promise<JobResult> {
  const {
    startedAt,
    now = Date.now,
    sleep = (ms) => new Promise((r) => setTimeout(r, ms)),
    fetchJob = (id) => fetchAssetJob(id, options.signal),
  } = options
  while (now() - startedAt + JOB_POLL_MS <= JOB_LIMIT_MS) {
    await sleep(JOB_POLL_MS)
    if (options.signal?.aborted) return { kind: 'timeout' }
    const job = await fetchJob(jobId)
    if (job.status === 'done')
      return { kind: 'done', url: displayUrl(job.result ?? null) ?? job.result?.url ?? null }
    if (job.status === 'failed') return { kind: 'failed', error: job.error ?? null }
  }
  return { kind: 'timeout' }
}
