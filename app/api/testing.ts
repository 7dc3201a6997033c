import { AxiosError, AxiosHeaders, type AxiosAdapter, type InternalAxiosRequestConfig } from 'axios'
import { apiClient } from './client'

// Tests fake the service at the HTTP edge only: the real instance, interceptors and generated
// operations run; the adapter answers from a table of "METHOD /path" handlers.

export type FakeAnswer = { status: number; data?: unknown } | 'network-error'
export type FakeHandler = (request: InternalAxiosRequestConfig) => FakeAnswer | Promise<FakeAnswer>
export type FakeRoutes = Record<string, FakeHandler | FakeAnswer>

export type RecordedRequest = {
  method: string
  url: string
  params: Record<string, unknown> | undefined
  headers: Record<string, string>
  data: unknown
}

export function fakeAdapter(routes: FakeRoutes, log: RecordedRequest[] = []): AxiosAdapter {
  return async (config) => {
    const method = (config.method ?? 'get').toUpperCase()
    const url = config.url ?? ''
    const headers = AxiosHeaders.from(config.headers).toJSON() as Record<string, string>
    log.push({ method, url, params: config.params, headers, data: config.data })
    const path = url.split('?')[0]
    const route = routes[`${method} ${path}`] ?? routes[`${method} *`] ?? { status: 404, data: { code: 'NOT_FOUND', error: 'Not found: no route' } }
    const answer = typeof route === 'function' ? await route(config) : route
    if (answer === 'network-error') throw new AxiosError('Network Error', 'ERR_NETWORK', config)
    const response = {
      data: answer.data,
      status: answer.status,
      statusText: String(answer.status),
      headers: {},
      config,
      request: {},
    }
    if (answer.status >= 200 && answer.status < 300) return response
    throw new AxiosError(`Request failed with status code ${answer.status}`, 'ERR_BAD_RESPONSE', config, {}, response)
  }
}

/** Answers the application's API calls from the table; returns the log of requests sent. */
export function fakeApi(routes: FakeRoutes): RecordedRequest[] {
  const log: RecordedRequest[] = []
  apiClient.defaults.adapter = fakeAdapter(routes, log)
  return log
}
