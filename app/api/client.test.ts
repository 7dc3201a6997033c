import axios from 'axios'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createApiClient, readStoredToken, setBranch, setOnUnauthorized, setOrg, setToken } from './client'
import { fakeAdapter, type FakeRoutes, type RecordedRequest } from './testing'
import { checkApiBase, parseApiSettings } from './settings'

function clientWith(routes: FakeRoutes) {
  const reports: unknown[] = []
  const log: RecordedRequest[] = []
  const client = createApiClient('/api', (r) => reports.push(r))
  client.defaults.adapter = fakeAdapter(routes, log)
  return { client, reports, log }
}

beforeEach(() => {
  setToken('tok-1')
  setOrg('org-1')
  setBranch('br-1')
})
afterEach(() => {
  setToken(null)
  setOrg(null)
  setBranch(null)
  setOnUnauthorized(null)
})

describe('request preparation', () => {
  it('sends an upload as multipart, the file intact, and other bodies as JSON', async () => {
    const { client, log } = clientWith({ 'POST *': { status: 200, data: {} } })
    const form = new FormData()
    form.append('logo', new Blob(['png-bytes'], { type: 'image/png' }), 'logo.png')
    await client.post('/orgs/org-1/logo', form)
    await client.post('/branches', { name: 'Zamalek' })
    const [upload, json] = log
    expect(upload!.data).toBeInstanceOf(FormData)
    expect((upload!.data as FormData).get('logo')).toBeInstanceOf(Blob)
    expect(upload!.headers['Content-Type'] ?? '').not.toContain('application/json')
    expect(json!.data).toBe('{"name":"Zamalek"}')
  })

  it('adds include_warehouses only to a GET of exactly /branches, unless the caller set it', async () => {
    const { client, log } = clientWith({ 'GET *': { status: 200, data: [] }, 'POST *': { status: 200 } })
    await client.get('/branches')
    await client.get('/branches', { params: { include_warehouses: false } })
    await client.get('/branches/b-1')
    await client.get('/branches/b-1/stations')
    await client.post('/branches', {})
    expect(log.map((r) => r.params?.include_warehouses)).toEqual([true, false, undefined, undefined, undefined])
  })

  it('sends the bearer token and the scope headers read at the moment of each request', async () => {
    const { client, log } = clientWith({ 'GET *': { status: 200, data: {} } })
    await client.get('/orgs')
    setBranch(null)
    setToken(null)
    await client.get('/orgs')
    expect(log[0]!.headers).toMatchObject({ Authorization: 'Bearer tok-1', 'X-Org-Id': 'org-1', 'X-Branch-Id': 'br-1' })
    expect(log[1]!.headers.Authorization).toBeUndefined()
    expect(log[1]!.headers['X-Branch-Id']).toBeUndefined()
    expect(log[1]!.headers['X-Org-Id']).toBe('org-1')
  })
})

describe('failure handling', () => {
  it('calls the unauthorised handler for a 401 on an authenticated request, except under /public/', async () => {
    const onUnauthorized = vi.fn()
    setOnUnauthorized(onUnauthorized)
    const { client } = clientWith({
      'GET /public/menu/qahwa': { status: 401, data: { code: 'UNAUTHORIZED' } },
      'GET /orders': { status: 401, data: { code: 'UNAUTHORIZED' } },
    })
    await expect(client.get('/public/menu/qahwa')).rejects.toThrow()
    expect(onUnauthorized).not.toHaveBeenCalled()
    await expect(client.get('/orders')).rejects.toThrow()
    expect(onUnauthorized).toHaveBeenCalledTimes(1)
    // A request without a token (sign-in itself) answering 401 is not a lost session.
    setToken(null)
    await expect(client.get('/orders')).rejects.toThrow()
    expect(onUnauthorized).toHaveBeenCalledTimes(1)
  })

  it('reports unreachable and 5xx failures, not 4xx and not cancellations, and passes the error on', async () => {
    const { client, reports } = clientWith({
      'GET /a': 'network-error',
      'GET /b': { status: 503, data: { code: 'DOWN' } },
      'GET /c': { status: 422, data: {} },
    })
    const e1 = await client.get('/a?x=1').catch((e: unknown) => e)
    await client.get('/b').catch(() => {})
    await client.get('/c').catch(() => {})
    const controller = new AbortController()
    controller.abort()
    const cancelled = await client.get('/a', { signal: controller.signal }).catch((e: unknown) => e)
    expect(axios.isAxiosError(e1)).toBe(true)
    expect(axios.isCancel(cancelled)).toBe(true)
    expect(reports).toEqual([
      {
        component: 'api',
        operation: 'unreachable',
        message: 'GET /a unreachable',
        extra: { method: 'GET', url: '/a', status: null, code: null },
      },
      {
        component: 'api',
        operation: 'http_503',
        message: 'GET /b 503',
        extra: { method: 'GET', url: '/b', status: 503, code: 'DOWN' },
      },
    ])
  })
})

describe('settings', () => {
  it.each([
    ['/api', null],
    ['http://127.0.0.1:8787/api', null],
    ['//evil.example/api', 'a root-relative API base looks like /api'],
    ['/api with space', 'a root-relative API base looks like /api'],
    ['api', 'must be an absolute URL or a root-relative path'],
    ['ftp://host/api', 'must be an http or https URL'],
  ])('checks the API base %j', (value, problem) => {
    expect(checkApiBase(value)).toBe(problem)
  })

  it('stops with the settings message when the API base is invalid', () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {})
    expect(() => parseApiSettings({ VITE_API_BASE: '//x' })).toThrow('Invalid environment variables — see console.')
    expect(log).toHaveBeenCalledWith('Invalid environment variables:', { VITE_API_BASE: 'a root-relative API base looks like /api' })
    expect(parseApiSettings({}).apiBase).toBe('http://localhost:8080')
    log.mockRestore()
  })

  it('reads the token straight from the stored session record, and nothing from a corrupt one', () => {
    expect(readStoredToken(() => JSON.stringify({ state: { token: 't', user: {} }, version: 1 }))).toBe('t')
    expect(readStoredToken(() => '{nope')).toBeNull()
    expect(readStoredToken(() => null)).toBeNull()
  })
})
