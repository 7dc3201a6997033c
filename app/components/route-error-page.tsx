import type { ErrorComponentProps } from '@tanstack/react-router'
import { ScreenError } from './screen-error'

/** The router's error component: a screen that failed to load or render. Nothing retries by itself. */
export function RouteErrorPage({ error, reset }: ErrorComponentProps) {
  const detail = error instanceof Error ? `${error.name}: ${error.message}` : undefined
  return <ScreenError onRetry={reset} detail={detail} />
}
