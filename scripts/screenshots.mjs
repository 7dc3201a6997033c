#!/usr/bin/env node
// Screenshots of the built web application in English and Arabic, for looking at a change.
//   node scripts/screenshots.mjs [--out build/screenshots] [--width 1280] [--dark] /path /other?x=1 …
import { mkdirSync } from 'node:fs'
import path from 'node:path'
import { chromium } from 'playwright-core'
import { startStaticServer } from './serve-web.mjs'

const args = process.argv.slice(2)
const opt = (name, fallback) => {
  const i = args.indexOf(`--${name}`)
  if (i < 0) return fallback
  const [value] = args.splice(i, 2).slice(1)
  return value
}
const out = opt('out', 'build/screenshots')
const width = Number(opt('width', '1280'))
const dark = args.includes('--dark')
const paths = args.filter((a) => a.startsWith('/'))
if (paths.length === 0) paths.push('/')
mkdirSync(out, { recursive: true })

const { server, url } = await startStaticServer({ dir: 'dist/web', port: 0 })
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking'],
})
try {
  for (const lang of ['en', 'ar']) {
    const context = await browser.newContext({
      viewport: { width, height: 800 },
      locale: lang === 'ar' ? 'ar-EG' : 'en-GB',
      colorScheme: dark ? 'dark' : 'light',
    })
    const page = await context.newPage()
    page.on('pageerror', (e) => console.error(`[${lang}] page error:`, e.message))
    for (const p of paths) {
      await page.goto(`${url}${p}${p.includes('?') ? '&' : '?'}lang=${lang}`)
      await page.waitForLoadState('networkidle')
      await page.waitForTimeout(300)
      const name = `${p.replace(/[^a-z0-9]+/gi, '_').replace(/^_|_$/g, '') || 'home'}-${lang}${dark ? '-dark' : ''}-${width}.png`
      await page.screenshot({ path: path.join(out, name), fullPage: false })
      console.log(path.join(out, name))
    }
    await context.close()
  }
} finally {
  await browser.close()
  server.close()
}
