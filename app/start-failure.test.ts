import { describe, expect, it } from 'vitest'
import { showStartFailure, startFailureHtml } from './start-failure'

describe('start failure page', () => {
  it('shows the heading, the advice and the error with < > & escaped', () => {
    const root = document.createElement('div')
    showStartFailure(root, new TypeError('<script>alert(1)</script> & more'))
    expect(root.querySelector('h1')?.textContent).toBe('Tavro could not start in this browser')
    expect(root.textContent).toContain(
      'Please try reloading. If it keeps happening, send us the message below.',
    )
    expect(root.querySelector('pre')?.textContent).toBe('TypeError: <script>alert(1)</script> & more')
    expect(root.querySelector('script')).toBeNull()
    expect(startFailureHtml(new Error('a<b>&c'))).toContain('Error: a&lt;b&gt;&amp;c')
  })

  it('describes values that are not errors', () => {
    const root = document.createElement('div')
    showStartFailure(root, 'wasm <fetch> failed')
    expect(root.querySelector('pre')?.textContent).toBe('wasm <fetch> failed')
  })
})
