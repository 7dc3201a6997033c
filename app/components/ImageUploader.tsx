import { ImageIcon, LoaderCircleIcon } from 'lucide-react'
import { useEffect, useRef, useState, type DragEvent } from 'react'
import { useTranslation } from 'react-i18next'
import { getErrorMessage } from '@/app/api/errors'
import { Button } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'
import {
  DEFAULT_MAX_BYTES,
  IMAGE_TYPES,
  checkImageFile,
  displayUrl,
  followJob,
  readUploadAnswer,
  srcSet,
  type ImageAsset,
  type UploadAnswer,
} from './image-upload'

export type ImageUploaderProps = {
  /** The current image: an asset with variants or a plain address. */
  value: ImageAsset | string | null
  /** Sends the file to the endpoint the caller chooses (multipart, under its field name). */
  onUpload: (file: File) => Promise<UploadAnswer>
  onRemove?: () => Promise<unknown>
  /** Called when a new image is shown (after upload or processing). */
  onUploaded?: (url: string) => void
  maxBytes?: number
  frame?: 'square' | 'wide'
  label: string
}

export function ImageUploader({
  value,
  onUpload,
  onRemove,
  onUploaded,
  maxBytes = DEFAULT_MAX_BYTES,
  frame = 'square',
  label,
}: ImageUploaderProps) {
  const { t } = useTranslation()
  const input = useRef<HTMLInputElement>(null)
  const [shown, setShown] = useState<string | null>(displayUrl(value))
  const [busy, setBusy] = useState<'idle' | 'uploading' | 'processing'>('idle')
  const [error, setError] = useState<string | null>(null)
  const [dragging, setDragging] = useState(false)
  const alive = useRef(new AbortController())
  useEffect(() => {
    const controller = new AbortController()
    alive.current = controller
    return () => controller.abort()
  }, [])

  async function handleFile(file: File | undefined) {
    if (!file) return
    const refusal = checkImageFile(file, maxBytes)
    if (refusal) {
      setError(t(refusal))
      return
    }
    setError(null)
    setBusy('uploading')
    const startedAt = Date.now()
    try {
      const outcome = readUploadAnswer(await onUpload(file))
      if (outcome.kind === 'url') {
        setShown(outcome.url)
        onUploaded?.(outcome.url)
      } else if (outcome.kind === 'processing') {
        setBusy('processing')
        const result = await followJob(outcome.jobId, { startedAt, signal: alive.current.signal })
        if (result.kind === 'done' && result.url) {
          setShown(result.url)
          onUploaded?.(result.url)
        } else if (result.kind === 'failed') setError(result.error || t('uploader.processingFailed'))
        else if (result.kind === 'timeout' && !alive.current.signal.aborted)
          setError(t('uploader.processingFailed'))
      }
    } catch (e) {
      setError(getErrorMessage(e))
    } finally {
      setBusy('idle')
      if (input.current) input.current.value = ''
    }
  }

  async function handleRemove() {
    if (!onRemove) return
    setError(null)
    try {
      await onRemove()
      setShown(null)
    } catch (e) {
      setError(getErrorMessage(e))
    }
  }

  function handleDrop(event: DragEvent) {
    event.preventDefault()
    setDragging(false)
    void handleFile(event.dataTransfer.files[0])
  }

  return (
    <div className="flex flex-col gap-2">
      <div
        className={cn(
          'relative flex items-center justify-center overflow-hidden rounded-lg border-2 border-dashed border-border bg-muted/30',
          frame === 'square' ? 'aspect-square w-40' : 'aspect-[3/1] w-full max-w-md',
          dragging && 'border-primary bg-primary/5',
        )}
        onDragOver={(e) => {
          e.preventDefault()
          setDragging(true)
        }}
        onDragLeave={() => setDragging(false)}
        onDrop={handleDrop}
      >
        {busy !== 'idle' ? (
          <span className="flex flex-col items-center gap-1 text-sm text-muted-foreground" role="status">
            <LoaderCircleIcon aria-hidden className="size-5 animate-spin" />
            {busy === 'processing' ? t('uploader.processing') : t('uploader.uploading')}
          </span>
        ) : shown ? (
          <img
            src={shown}
            srcSet={srcSet(value) && shown === displayUrl(value) ? srcSet(value) : undefined}
            sizes="(max-width: 640px) 128px, 512px"
            loading="lazy"
            alt={label}
            className="size-full object-cover"
          />
        ) : (
          <button
            type="button"
            className="flex size-full flex-col items-center justify-center gap-1 text-sm text-muted-foreground"
            onClick={() => input.current?.click()}
          >
            <ImageIcon aria-hidden className="size-6" />
            {t('uploader.choose')}
          </button>
        )}
      </div>
      <input
        ref={input}
        type="file"
        accept={IMAGE_TYPES.join(',')}
        aria-label={label}
        className="sr-only"
        onChange={(e) => void handleFile(e.target.files?.[0])}
      />
      {shown && busy === 'idle' && (
        <div className="flex gap-2">
          <Button type="button" size="sm" variant="outline" onClick={() => input.current?.click()}>
            {t('uploader.replace')}
          </Button>
          {onRemove && (
            <Button type="button" size="sm" variant="ghost" onClick={() => void handleRemove()}>
              {t('uploader.remove')}
            </Button>
          )}
        </div>
      )}
      {error && (
        <p role="alert" className="text-sm text-destructive">
          {error}
        </p>
      )}
    </div>
  )
}
