import { act, screen, waitFor } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { describe, expect, it } from 'vitest'
import { sessionStoreState } from '@/app/session/session'
import { renderApp, testToken } from '@/app/test-utils'

const owner = {
  id: 'u1',
  name: 'Mona',
  email: 'owner@demo.test',
  role: 'org_admin',
  org_id: 'o1',
  branch_id: null,
}

describe('sign-in screen', { timeout: 20_000 }, () => {
  it('checks the fields before sending anything', async () => {
    const { requests } = await renderApp('/login', { user: null })
    await userEvent.click(await screen.findByRole('button', { name: 'Sign in' }))
    expect(screen.getAllByText('This field is required')).toHaveLength(2)
    await userEvent.type(screen.getByLabelText('Email address'), 'not-an-email')
    await userEvent.click(screen.getByRole('button', { name: 'Sign in' }))
    expect(screen.getByText('Enter a valid email')).toBeInTheDocument()
    expect(requests.filter((r) => r.url === '/auth/login')).toHaveLength(0)
  })

  it('shows "Invalid credentials" on a 401 and keeps what was typed', async () => {
    await renderApp('/login', {
      user: null,
      routes: {
        'POST /auth/login': {
          status: 401,
          data: { code: 'INVALID_CREDENTIALS', error: 'Unauthorized: invalid credentials' },
        },
      },
    })
    await userEvent.type(await screen.findByLabelText('Email address'), 'owner@demo.test')
    await userEvent.type(screen.getByLabelText('Password'), 'wrong')
    await userEvent.click(screen.getByRole('button', { name: 'Show password' }))
    expect(screen.getByLabelText('Password')).toHaveAttribute('type', 'text')
    await userEvent.click(screen.getByRole('button', { name: 'Sign in' }))
    expect(await screen.findByText('Invalid credentials')).toBeInTheDocument()
    expect(screen.getByLabelText('Email address')).toHaveValue('owner@demo.test')
    expect(screen.getByLabelText('Password')).toHaveValue('wrong')
    expect(sessionStoreState.get().token).toBeNull()
  })

  it('signs in and follows an in-app redirect', async () => {
    const token = testToken()
    const { router, requests } = await renderApp('/login?redirect=%2Fcustomers%3Fmembers%3Dtrue', {
      user: null,
      routes: { 'POST /auth/login': { status: 200, data: { token, expires_at: '', user: owner } } },
    })
    await userEvent.type(await screen.findByLabelText('Email address'), 'owner@demo.test')
    await userEvent.type(screen.getByLabelText('Password'), 'secret')
    await userEvent.click(screen.getByRole('button', { name: 'Sign in' }))
    await act(async () => {})
    expect(sessionStoreState.get()).toMatchObject({ token, user: { id: 'u1' } })
    expect(requests.find((r) => r.url === '/auth/login')?.data).toBe(
      JSON.stringify({ email: 'owner@demo.test', password: 'secret' }),
    )
    await waitFor(() => expect(router.state.location.pathname).toBe('/customers'))
  })
})
