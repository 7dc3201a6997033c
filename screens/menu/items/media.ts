// Pictures stored by the service are read through the API client and shown from blob: addresses: an image tag
// would send no sign-in, and the desktop window's page may not load images over the local service's plain HTTP.
import { useQuery } from '@tanstack/react-query'
import { getMediaFile } from '@/app/api/generated/menu/menu'

const PREFIX = '/public/media/'

/** The stored file's name in an image address the service gave, or null for any other address. */
export function mediaFile(imageUrl: string | null | undefined): string | null {
  if (!imageUrl?.startsWith(PREFIX)) return null
  const file = imageUrl.slice(PREFIX.length)
  return /^[A-Za-z0-9._-]+$/.test(file) ? file : null
}

// One blob address per stored file for the page's life: files are never rewritten (a new upload is a new name).
const shown = new Map<string, Promise<string>>()

export function mediaBlobUrl(file: string): Promise<string> {
  let url = shown.get(file)
  if (!url) {
    url = getMediaFile(file).then((blob) => URL.createObjectURL(blob))
    url.catch(() => shown.delete(file))
    shown.set(file, url)
  }
  return url
}

/** A blob: address for a stored picture, once read; null meanwhile, on failure, or without a picture. */
export function useMediaUrl(imageUrl: string | null | undefined): string | null {
  const file = mediaFile(imageUrl)
  const read = useQuery({
    queryKey: ['/public/media', file],
    queryFn: () => mediaBlobUrl(file!),
    enabled: file !== null,
    staleTime: Infinity,
    retry: false,
  })
  return read.data ?? null
}
