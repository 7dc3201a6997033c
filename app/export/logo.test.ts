import { describe, expect, it, vi } from 'vitest'
import { fitLogo, loadLogo, svgRasterScale, type DrawToPng } from './logo'

describe('logo sizing', () => {
  it.each([
    // natural width, height → placed size
    [300, 100, { width: 150, height: 50 }],
    [900, 150, { width: 150, height: 25 }],
    [100, 100, { width: 52, height: 52 }],
    [200, 100, { width: 104, height: 52 }],
    [undefined, undefined, { width: 150, height: 50 }],
    [0, 40, { width: 150, height: 50 }],
  ])('%s × %s fits as %j', (w, h, size) => {
    expect(fitLogo(w, h)).toEqual(size)
  })

  it.each([
    [100, 3],
    [300, 3],
    [450, 2],
    [1800, 0.5],
    [undefined, 2.25],
  ])('an SVG %s wide is drawn %s times larger', (w, scale) => {
    expect(svgRasterScale(w)).toBe(scale)
  })
})

const PNG_HEAD = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])

function fakeFetch(body: BlobPart, contentType: string, ok = true) {
  return vi.fn(
    async () => new Response(body, { status: ok ? 200 : 404, headers: { 'content-type': contentType } }),
  )
}

describe('loading the logo', () => {
  it('uses a raster image unchanged at 150 × 50', async () => {
    const draw = vi.fn<DrawToPng>()
    const logo = await loadLogo('/org/logo.png', fakeFetch(PNG_HEAD, 'image/png') as typeof fetch, draw)
    expect(logo).toEqual({ data: PNG_HEAD, extension: 'png', width: 150, height: 50 })
    expect(draw).not.toHaveBeenCalled()
  })

  it('rasterises an SVG, found by address or by content type, and fits it', async () => {
    const draw = vi.fn<DrawToPng>(async (_blob, scale) => ({
      data: PNG_HEAD,
      width: Math.round(200 * scale(200)),
      height: Math.round(50 * scale(200)),
    }))
    const byName = await loadLogo('/tavro.svg', fakeFetch('<svg/>', 'text/plain') as typeof fetch, draw)
    expect(byName).toEqual({ data: PNG_HEAD, extension: 'png', width: 150, height: 38 })
    expect(draw.mock.calls[0]![0].type).toBe('image/svg+xml')
    const byType = await loadLogo('/org/logo', fakeFetch('<svg/>', 'image/svg+xml') as typeof fetch, draw)
    expect(byType?.extension).toBe('png')
    expect(draw).toHaveBeenCalledTimes(2)
  })

  it('answers no logo when it cannot be fetched or drawn', async () => {
    expect(await loadLogo('/missing.png', fakeFetch('', 'text/html', false) as typeof fetch)).toBeNull()
    expect(
      await loadLogo('/x.png', vi.fn(() => Promise.reject(new Error('offline'))) as typeof fetch),
    ).toBeNull()
    const broken: DrawToPng = () => Promise.reject(new Error('bad svg'))
    expect(
      await loadLogo('/tavro.svg', fakeFetch('<svg', 'image/svg+xml') as typeof fetch, broken),
    ).toBeNull()
  })
})
