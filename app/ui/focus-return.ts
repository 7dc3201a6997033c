// Where focus goes when a dialog, a confirmation, a sheet or the palette closes: back to what opened it.
// Radix returns focus to the element focused when the overlay opened; that is often gone or wrong here
// (a menu item that opened the dialog, a row whose dialog was opened from the address). So each overlay
// notes its opener as it mounts: the focused element, or, when that sits inside a menu or a popup, the
// last element focused outside any (the menu's trigger). On close it goes back there if it is still on the
// page, and otherwise to the page's heading: never to <body>.
import { useCallback, useState } from 'react'

const OVERLAY =
  '[role="menu"],[role="dialog"],[role="alertdialog"],[role="listbox"],[data-radix-popper-content-wrapper]'

const FOCUSABLE = 'button, a[href], input, select, textarea, [tabindex]'

let lastOutside: HTMLElement | null = null
let lastFocused: HTMLElement | null = null
let listening = false

/**
 * Notes where focus is, and rescues it when the focused element leaves the page (a deleted row's button,
 * a list redrawn after a save): focus then goes to the page's heading instead of falling to <body>.
 */
export function watchFocus() {
  if (listening || typeof document === 'undefined') return
  listening = true
  document.addEventListener(
    'focusin',
    (event) => {
      const target = event.target
      if (!(target instanceof HTMLElement)) return
      lastFocused = target
      if (!target.closest(OVERLAY)) lastOutside = target
    },
    true,
  )
  // A menu's trigger pressed with the mouse never takes focus (Radix keeps it on the menu): note it too.
  document.addEventListener(
    'pointerdown',
    (event) => {
      const target = event.target instanceof Element ? event.target.closest<HTMLElement>(FOCUSABLE) : null
      if (target && !target.closest(OVERLAY)) lastOutside = target
    },
    true,
  )
  new MutationObserver(() => {
    if (lastFocused && !lastFocused.isConnected && document.activeElement === document.body) {
      lastFocused = null
      // An overlay closing moves focus itself; give it the turn first.
      requestAnimationFrame(() => {
        if (document.activeElement === document.body) focusPageStart()
      })
    }
  }).observe(document.body, { childList: true, subtree: true })
}

/** The element an overlay opening now should give focus back to. */
export function currentOpener(): HTMLElement | null {
  const active = document.activeElement
  if (!(active instanceof HTMLElement) || active === document.body) return lastOutside
  if (!active.closest(OVERLAY)) return active
  // An item of a menu: the menu's trigger (Radix labels the menu by it).
  const labelledBy = active.closest('[role="menu"]')?.getAttribute('aria-labelledby')
  const trigger = labelledBy ? document.getElementById(labelledBy) : null
  return trigger ?? lastOutside
}

/** The page's own heading (made focusable by the page header), else the main region. */
// Pages shown in this document so far. The first page of a fresh load leaves the focus where the browser
// puts it; a page reached from another (after signing in, say) takes it, as any navigation does.
let pagesShown = 0

/** Called by the root as each page is shown (after its children's effects). */
export function notePageShown() {
  pagesShown++
}

/** Whether an earlier page of this document was shown: the current one was reached by navigating. */
export function reachedByNavigation(): boolean {
  return pagesShown > 0
}

export function focusPageStart(): boolean {
  const target =
    document.querySelector<HTMLElement>('#main h1') ?? document.querySelector<HTMLElement>('#main')
  if (!target) return false
  if (!target.hasAttribute('tabindex')) target.tabIndex = -1
  target.focus({ preventScroll: false })
  return true
}

/** Sends focus back to `opener` when it is still on the page (and not hidden), else to the page's start. */
export function returnFocus(opener: HTMLElement | null) {
  if (opener?.isConnected && !opener.closest('[inert],[hidden]')) {
    opener.focus()
    if (document.activeElement === opener) return
  }
  focusPageStart()
}

/**
 * For a Radix overlay's content: note the opener when it mounts, and an `onCloseAutoFocus` that returns
 * focus there (after the close, once a menu that opened it has settled).
 */
export function useFocusReturn(onCloseAutoFocus?: (event: Event) => void) {
  const [opener] = useState(() => (typeof document === 'undefined' ? null : currentOpener()))
  return useCallback(
    (event: Event) => {
      onCloseAutoFocus?.(event)
      if (event.defaultPrevented) return
      event.preventDefault()
      returnFocus(opener)
      // A menu closing at the same moment may take focus to its trigger afterwards; the opener wins.
      requestAnimationFrame(() => {
        if (document.activeElement === document.body) returnFocus(opener)
      })
    },
    [opener, onCloseAutoFocus],
  )
}
