import { scrub } from '@/app/api/scrub'
import type { FailureReport } from '@/app/api/failure-reports'
import type * as SentryBrowser from '@sentry/browser'

// Error reporting for uncaught failures. The address is a build setting (VITE_ERROR_REPORTING_DSN);
// empty means off: the SDK is not even loaded and nothing is sent. Everything leaves scrubbed.

const SECRET_HEADERS = /^(authorization|cookie|set-cookie|x-org-id|x-branch-id)$/i

type Reportable = { request?: { headers?: Record<string, string> } }

/** Removes credentials and personal data from a report before it leaves the machine. */
export function scrubReport<T extends Reportable>(event: T): T {
  const headers = event.request?.headers
  if (headers) {
    for (const name of Object.keys(headers)) if (SECRET_HEADERS.test(name)) delete headers[name]
  }
  return scrub(event) as T
}

type Sdk = typeof SentryBrowser
let sdk: Sdk | null = null

export async function startErrorReporting(dsn: string = import.meta.env.VITE_ERROR_REPORTING_DSN ?? '') {
  if (!dsn) return
  try {
    const sentry = await import('@sentry/browser')
    sentry.init({ dsn, beforeSend: (event) => scrubReport(event) })
    sdk = sentry
  } catch (error) {
    // By role only: the application runs on without reporting.
    console.error('Error reporting could not start', error)
  }
}

/** Sends one (already scrubbed and rate-limited) failure report, when reporting is on. */
export function sendFailureReport(report: FailureReport) {
  if (!sdk) return
  sdk.captureMessage(report.message, {
    level: 'error',
    tags: { component: report.component, operation: report.operation },
    extra: report.extra,
  })
}
