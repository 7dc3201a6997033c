import axios, {
  AxiosHeaders,
  type AxiosError,
  type AxiosInstance,
  type AxiosRequestConfig,
  type InternalAxiosRequestConfig,
} from 'axios'
import { sendFailureReport } from '@/app/error-reporting'
import { loadErrorTexts } from '@/app/i18n'
import { createFailureReporter, type ReportSink } from './failure-reports'
import { DEFAULT_API_BASE, checkApiBase, parseApiSettings } from './settings'

// The one HTTP client of the application. Every generated operation goes through `apiRequest`; the
// request interceptor adds the bearer token and the scope headers read at the moment each request is
// prepared, so a change of organisation or branch applies to every later request.

export const AUTH_STORAGE_KEY = 'tavro.auth'
export const REQUEST_TIMEOUT_MS = 20_000

type ScopeState = {
  token: string | null
  orgId: string | null
  branchId: string | null
  onUnauthorized: (() => void) | null
}

/** The token straight from the persisted session record, so the very first requests carry it. */
export function readStoredToken(read: () => string | null): string | null {
  try {
    const raw = read()
    if (!raw) return null
    const parsed = JSON.parse(raw) as { state?: { token?: unknown } }
    const token = parsed?.state?.token
    return typeof token === 'string' && token !== '' ? token : null
  } catch {
    return null
  }
}

function readLocalStorage(key: string): string | null {
  try {
    return globalThis.localStorage?.getItem(key) ?? null
  } catch {
    return null
  }
}

const scope: ScopeState = {
  token: readStoredToken(() => readLocalStorage(AUTH_STORAGE_KEY)),
  orgId: null,
  branchId: null,
  onUnauthorized: null,
}

export const setToken = (token: string | null) => void (scope.token = token || null)
export const setOrg = (orgId: string | null) => void (scope.orgId = orgId || null)
export const setBranch = (branchId: string | null) => void (scope.branchId = branchId || null)
export const setOnUnauthorized = (handler: (() => void) | null) => void (scope.onUnauthorized = handler)
export const getScopeHeadersState = (): Readonly<ScopeState> => ({ ...scope })

/** The headers that authenticate and scope a request (also used by the live-update stream). */
export function scopeHeaders(): Record<string, string> {
  const headers: Record<string, string> = {}
  if (scope.token) headers.Authorization = `Bearer ${scope.token}`
  if (scope.orgId) headers['X-Org-Id'] = scope.orgId
  if (scope.branchId) headers['X-Branch-Id'] = scope.branchId
  return headers
}

function pathOf(url: string | undefined): string {
  return (url ?? '').split(/[?#]/)[0] ?? ''
}

export function prepareRequest(config: InternalAxiosRequestConfig): InternalAxiosRequestConfig {
  const method = (config.method ?? 'get').toLowerCase()
  if (method === 'get' && pathOf(config.url) === '/branches') {
    const params = (config.params ?? {}) as Record<string, unknown>
    if (params.include_warehouses === undefined) config.params = { ...params, include_warehouses: true }
  }
  const headers = AxiosHeaders.from(config.headers)
  for (const [name, value] of Object.entries(scopeHeaders())) headers.set(name, value)
  // An upload goes as multipart: the browser writes the type with its boundary. Left as JSON, axios would
  // turn the form into a JSON object and the file into `{}`.
  if (typeof FormData !== 'undefined' && config.data instanceof FormData) headers.delete('Content-Type')
  config.headers = headers
  return config
}

function hasAuthorization(config: AxiosRequestConfig | undefined): boolean {
  const headers = config?.headers
  if (!headers) return false
  if (headers instanceof AxiosHeaders) return headers.has('Authorization')
  return Object.keys(headers).some((k) => k.toLowerCase() === 'authorization')
}

function errorCodeOf(error: AxiosError): string | undefined {
  const data = error.response?.data as { code?: unknown } | undefined
  return typeof data?.code === 'string' ? data.code : undefined
}

export function createResponseFailureHandler(report: ReportSink) {
  return (error: unknown) => {
    if (axios.isAxiosError(error) && !axios.isCancel(error) && error.code !== 'ERR_CANCELED') {
      const status = error.response?.status
      if (status === undefined || status >= 500) {
        const method = (error.config?.method ?? 'get').toUpperCase()
        const url = pathOf(error.config?.url)
        report({
          component: 'api',
          operation: status === undefined ? 'unreachable' : `http_${status}`,
          message: `${method} ${url} ${status ?? 'unreachable'}`,
          extra: { method, url, status: status ?? null, code: errorCodeOf(error) ?? null },
        })
      }
      if (status === 401 && hasAuthorization(error.config) && !(error.config?.url ?? '').includes('/public/')) {
        scope.onUnauthorized?.()
      }
    }
    // Whoever catches the failure words it from the error texts, which the page fetches the first time it needs
    // them: here, before the failure is handed on.
    return loadErrorTexts().then(() => Promise.reject(error))
  }
}

function apiBaseOrDefault(): string {
  const base = import.meta.env.VITE_API_BASE || DEFAULT_API_BASE
  return checkApiBase(base) === null ? base.replace(/\/+$/, '') : DEFAULT_API_BASE
}

/** Checks the build settings; start-up calls this and stops with its message when they are invalid. */
export function checkClientSettings() {
  return parseApiSettings(import.meta.env)
}

export function createApiClient(baseURL: string, report: ReportSink): AxiosInstance {
  const instance = axios.create({
    baseURL,
    timeout: REQUEST_TIMEOUT_MS,
    headers: { 'Content-Type': 'application/json' },
  })
  instance.interceptors.request.use(prepareRequest)
  instance.interceptors.response.use((response) => response, createResponseFailureHandler(report))
  return instance
}

export const API_BASE = apiBaseOrDefault()
export const apiClient = createApiClient(API_BASE, createFailureReporter(sendFailureReport))

/** The absolute address of an API path (for the event stream, which does not go through axios). */
export function apiUrl(path: string): string {
  return `${API_BASE}${path}`
}

/**
 * The request function of every generated operation: sends through the one instance and returns the
 * parsed answer body as it is (no envelope is unwrapped).
 */
export function apiRequest<T>(config: AxiosRequestConfig, options?: AxiosRequestConfig): Promise<T> {
  return apiClient.request<T>({ ...config, ...options }).then((response) => response.data)
}

export type ErrorType<E> = AxiosError<E>
export type BodyType<B> = B
