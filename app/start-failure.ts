import { i18next } from '@/app/i18n'

// The plain page shown when the application cannot start (the core failed to load, mounting threw, or
// an uncaught error arrived before mounting). It is built as text, without React, because React may be
// the thing that failed.

export function escapeHtml(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
}

export function describeError(error: unknown): string {
  if (error instanceof Error) return `${error.name}: ${error.message}`
  if (typeof error === 'string') return error
  try {
    return JSON.stringify(error) ?? String(error)
  } catch {
    return String(error)
  }
}

function text(key: string, fallback: string): string {
  return i18next.isInitialized ? i18next.t(key, fallback) : fallback
}

export function startFailureHtml(error: unknown): string {
  const title = text('common.startFailure.title', 'Tavro could not start in this browser')
  const body = text(
    'common.startFailure.body',
    'Please try reloading. If it keeps happening, send us the message below.',
  )
  return (
    '<div style="max-width:40rem;margin:10vh auto;padding:0 1.5rem;font-family:system-ui,sans-serif;line-height:1.5">' +
    `<h1 style="font-size:1.5rem;margin:0 0 .75rem">${escapeHtml(title)}</h1>` +
    `<p style="margin:0 0 1rem">${escapeHtml(body)}</p>` +
    '<pre style="white-space:pre-wrap;word-break:break-word;padding:1rem;border:1px solid #ccc;border-radius:.5rem">' +
    escapeHtml(describeError(error)) +
    '</pre></div>'
  )
}

export function showStartFailure(root: HTMLElement, error: unknown) {
  root.innerHTML = startFailureHtml(error)
}
