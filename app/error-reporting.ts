// Error reporting for uncaught failures. The address is a build setting (VITE_ERROR_REPORTING_DSN);
// empty means off: the SDK is not even loaded and nothing is sent.

const SECRET_HEADERS = /^(authorization|cookie|x-org-id|x-branch-id)$/i

type Reportable = { request?: { headers?: Record<string, string> } }

/** Removes credentials from a report before it leaves the machine. */
export function scrubReport<T extends Reportable>(event: T): T {
  const headers = event.request?.headers
  if (headers) {
    for (const name of Object.keys(headers)) if (SECRET_HEADERS.test(name)) delete headers[name]
  }
  return event
}

export async function startErrorReporting(dsn: string = import.meta.env.VITE_ERROR_REPORTING_DSN ?? '') {
  if (!dsn) return
  try {
    const sentry = await import('@sentry/browser')
    sentry.init({ dsn, beforeSend: (event) => scrubReport(event) })
  } catch (error) {
    // By role only: the application runs on without reporting.
    console.error('Error reporting could not start', error)
  }
}
