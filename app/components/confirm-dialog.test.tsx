import { render, screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { beforeAll, describe, expect, it } from 'vitest'
import { initI18n } from '@/app/i18n'
import { ConfirmProvider, useConfirm, type ConfirmOptions } from './confirm-dialog'

function Asker({ options, onAnswer }: { options: ConfirmOptions; onAnswer: (answer: boolean) => void }) {
  const confirm = useConfirm()
  return <button onClick={async () => onAnswer(await confirm(options))}>ask</button>
}

async function ask(options: ConfirmOptions, act: () => Promise<void>) {
  initI18n('en')
  const answers: boolean[] = []
  render(
    <ConfirmProvider>
      <Asker options={options} onAnswer={(a) => answers.push(a)} />
    </ConfirmProvider>,
  )
  await userEvent.click(screen.getByRole('button', { name: 'ask' }))
  await screen.findByRole('alertdialog')
  await act()
  await new Promise((r) => setTimeout(r, 0))
  return answers
}

describe('confirmation dialog', () => {
  // The dialog's module is fetched on the first question; fetch it up front so the first case does not time that.
  beforeAll(() => import('./confirm-dialog-view'))

  it('answers true on confirm, with default labels', async () => {
    const answers = await ask({ title: 'Delete branch?' }, () =>
      userEvent.click(screen.getByRole('button', { name: 'Confirm' })),
    )
    expect(answers).toEqual([true])
  })

  it('answers false on cancel', async () => {
    expect(
      await ask({ title: 'Delete?', cancelLabel: 'Keep it' }, () =>
        userEvent.click(screen.getByRole('button', { name: 'Keep it' })),
      ),
    ).toEqual([false])
  })

  it('answers false when closed with Escape', async () => {
    expect(
      await ask({ title: 'Delete?' }, async () => {
        await userEvent.keyboard('{Escape}')
      }),
    ).toEqual([false])
  })

  it('a destructive question shows its own confirm label and description', async () => {
    await ask(
      { title: 'Delete?', description: 'This cannot be undone.', confirmLabel: 'Delete', destructive: true },
      async () => {
        expect(screen.getByText('This cannot be undone.')).toBeInTheDocument()
        await userEvent.click(screen.getByRole('button', { name: 'Delete' }))
      },
    )
  })
})
