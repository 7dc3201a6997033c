// The logo in the sheet's top-left corner: the organisation's own, or the product wordmark.

export const DEFAULT_LOGO_URL = '/tavro.svg'
/** Frame used when a logo's size is not known. */
export const DEFAULT_LOGO_FRAME = { width: 140, height: 48 } as const
/** A raster logo is placed unchanged in this frame. */
export const RASTER_LOGO_SIZE = { width: 150, height: 50 } as const
const LOGO_MAX = { width: 150, height: 52 } as const
const SVG_FALLBACK_SIZE = { width: 400, height: 120 } as const

export type LogoImage = {
  data: Uint8Array
  extension: 'png' | 'jpeg' | 'gif'
  width?: number
  height?: number
}

/** How much an SVG is enlarged before rasterising: sharp in print, but never above 900 px wide. */
export function svgRasterScale(naturalWidth: number | undefined): number {
  const w = naturalWidth && naturalWidth > 0 ? naturalWidth : SVG_FALLBACK_SIZE.width
  return Math.min(3, 900 / w)
}

/** Fits a logo of the given proportions into 150 × 52, keeping its proportions. */
export function fitLogo(
  width: number | undefined,
  height: number | undefined,
): { width: number; height: number } {
  const aspect = width && height && width > 0 && height > 0 ? width / height : 3
  let w = LOGO_MAX.width
  let h = LOGO_MAX.width / aspect
  if (h > LOGO_MAX.height) {
    h = LOGO_MAX.height
    w = LOGO_MAX.height * aspect
  }
  return { width: Math.round(w), height: Math.round(h) }
}

export function isSvg(url: string, contentType: string | null): boolean {
  return /\.svg($|[?#])/i.test(url) || /image\/svg\+xml/i.test(contentType ?? '')
}

function rasterExtension(contentType: string | null, bytes: Uint8Array): LogoImage['extension'] | null {
  const type = (contentType ?? '').toLowerCase()
  if (type.includes('png') || (bytes[0] === 0x89 && bytes[1] === 0x50)) return 'png'
  if (type.includes('jpeg') || type.includes('jpg') || (bytes[0] === 0xff && bytes[1] === 0xd8)) return 'jpeg'
  if (type.includes('gif') || (bytes[0] === 0x47 && bytes[1] === 0x49)) return 'gif'
  return null
}

export type DrawToPng = (
  blob: Blob,
  scale: (naturalWidth: number | undefined) => number,
) => Promise<{ data: Uint8Array; width: number; height: number }>

/** Draws an image to a canvas (browser only) and answers its PNG bytes and pixel size. */
export const drawToPng: DrawToPng = async (blob, scale) => {
  const url = URL.createObjectURL(blob)
  try {
    const img = new Image()
    img.decoding = 'async'
    img.src = url
    await img.decode()
    const naturalW = img.naturalWidth || SVG_FALLBACK_SIZE.width
    const naturalH = img.naturalHeight || SVG_FALLBACK_SIZE.height
    const factor = scale(img.naturalWidth || undefined)
    const canvas = document.createElement('canvas')
    canvas.width = Math.max(1, Math.round(naturalW * factor))
    canvas.height = Math.max(1, Math.round(naturalH * factor))
    const ctx = canvas.getContext('2d')
    if (!ctx) throw new Error('canvas unavailable')
    ctx.drawImage(img, 0, 0, canvas.width, canvas.height)
    const png = await new Promise<Blob>((resolve, reject) =>
      canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('PNG encoding failed'))), 'image/png'),
    )
    return { data: new Uint8Array(await png.arrayBuffer()), width: canvas.width, height: canvas.height }
  } finally {
    URL.revokeObjectURL(url)
  }
}

/**
 * Loads the logo for the sheets. Any failure answers null: an export without a logo is
 * better than no export.
 */
export async function loadLogo(
  url: string,
  fetchFn: typeof fetch = fetch,
  draw: DrawToPng = drawToPng,
): Promise<LogoImage | null> {
  try {
    const response = await fetchFn(url)
    if (!response.ok) return null
    const contentType = response.headers.get('content-type')
    const blob = await response.blob()
    if (isSvg(url, contentType)) {
      // An image element only renders SVG bytes labelled as SVG, whatever the server called them.
      const svg = new Blob([blob], { type: 'image/svg+xml' })
      const png = await draw(svg, svgRasterScale)
      return { data: png.data, extension: 'png', ...fitLogo(png.width, png.height) }
    }
    const bytes = new Uint8Array(await blob.arrayBuffer())
    const extension = rasterExtension(contentType, bytes)
    if (extension) return { data: bytes, extension, ...RASTER_LOGO_SIZE }
    // Formats the workbook cannot hold (WebP and the like) go through the canvas as PNG.
    const png = await draw(blob, () => 1)
    return { data: png.data, extension: 'png', ...RASTER_LOGO_SIZE }
  } catch {
    return null
  }
}
