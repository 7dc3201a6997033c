import { scrub } from './scrub'

// Failure reports of the API client: the same component, operation and message go out at most once
// per 5 minutes; the memory of recent reports holds at most 256 entries and is emptied when full, so a
// long session cannot grow it without bound.

export type FailureReport = {
  component: string
  operation: string
  message: string
  extra?: Record<string, unknown>
}

export type ReportSink = (report: FailureReport) => void

export const REPORT_WINDOW_MS = 5 * 60_000
export const REPORT_MEMORY = 256

export function createFailureReporter(sink: ReportSink, now: () => number = Date.now) {
  const recent = new Map<string, number>()
  return function report(input: FailureReport): boolean {
    const key = `${input.component}|${input.operation}|${input.message}`
    const at = now()
    const last = recent.get(key)
    if (last !== undefined && at - last < REPORT_WINDOW_MS) return false
    if (!recent.has(key) && recent.size >= REPORT_MEMORY) recent.clear()
    recent.set(key, at)
    sink({ ...input, message: scrub(input.message) as string, extra: scrub(input.extra ?? {}) as Record<string, unknown> })
    return true
  }
}
