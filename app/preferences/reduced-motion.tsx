import { useSyncExternalStore, type ReactNode } from 'react'

const query = () => globalThis.matchMedia?.('(prefers-reduced-motion: reduce)')

function subscribe(onChange: () => void) {
  const q = query()
  q?.addEventListener('change', onChange)
  return () => q?.removeEventListener('change', onChange)
}

export function usePrefersReducedMotion(): boolean {
  return useSyncExternalStore(
    subscribe,
    () => query()?.matches ?? false,
    () => false,
  )
}

/** Marks the document when the system asks for reduced motion; the stylesheet then stops animations. */
export function ReducedMotion({ children }: { children: ReactNode }) {
  const reduced = usePrefersReducedMotion()
  document.documentElement.toggleAttribute('data-reduced-motion', reduced)
  return <>{children}</>
}
