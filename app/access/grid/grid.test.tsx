import { render, screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { beforeAll, describe, expect, it, vi } from 'vitest'
import { initI18n } from '@/app/i18n'
import { CAPABILITIES, CAPABILITY_GROUPS, capabilityOf, type Capability } from '../catalogue'
import { gridLayout } from './catalogue-grid'
import { CatalogueGrid } from './CatalogueGrid'
import { LimitEditor } from './LimitEditor'
import { draftFromLimits, limitsFromDraft, overLimitKey } from './limit-editor-model'

beforeAll(() => initI18n('en'))

const cap = (key: string): Capability => capabilityOf(key)!

describe('catalogue layout', () => {
  it('lists every non-legacy right once, main tiers first by group order, advanced folded per group', () => {
    const layout = gridLayout()
    const mainKeys = layout.main.flatMap((s) => s.capabilities.map((c) => c.key))
    const advancedKeys = layout.advanced.flatMap((s) => s.capabilities.map((c) => c.key))
    const listed = [...mainKeys, ...advancedKeys]
    expect(new Set(listed).size).toBe(listed.length)
    expect(listed.sort()).toEqual(
      CAPABILITIES.filter((c) => c.tier !== 'legacy')
        .map((c) => c.key)
        .sort(),
    )
    expect(layout.advancedCount).toBe(advancedKeys.length)
    expect(mainKeys).toContain('orders.read')
    expect(advancedKeys).toContain('org.settings.read')
    expect(listed).not.toContain('platform.orgs.create')

    const order = CAPABILITY_GROUPS.map((g) => g.id)
    const positions = layout.main.map((s) => order.indexOf(s.group.id))
    expect(positions).toEqual([...positions].sort((a, b) => a - b))
  })

  it('leaves out a group whose rights are all advanced or legacy from the main list', () => {
    const only = [cap('org.settings.read'), cap('platform.orgs.create')]
    const layout = gridLayout(only)
    expect(layout.main).toEqual([])
    expect(layout.advanced.map((s) => s.group.id)).toEqual(['settings'])
    expect(layout.advancedCount).toBe(1)
  })

  it('shows labels, explanations and the screen control, with advanced rights behind "Advanced (n)"', async () => {
    render(
      <CatalogueGrid
        capabilities={[
          cap('orders.staff_drink.record'),
          cap('org.settings.read'),
          cap('staff.owners.manage'),
        ]}
        renderControl={(c) => <button type="button">{`control ${c.key}`}</button>}
      />,
    )
    expect(screen.getByRole('heading', { name: 'Selling' })).toBeInTheDocument()
    expect(screen.getByText('Record a staff drink')).toBeInTheDocument()
    expect(screen.getByText(/A note saying who it is for is always required/)).toBeInTheDocument()
    expect(screen.queryByText('See business settings')).toBeNull()
    await userEvent.click(screen.getByRole('button', { name: 'Advanced (2)' }))
    expect(screen.getByText('See business settings')).toBeInTheDocument()
    expect(screen.getByRole('button', { name: 'control staff.owners.manage' })).toBeInTheDocument()
  })
})

describe('limit editor', () => {
  it('converts what was typed into wire integers, empty meaning no limit', () => {
    const names = ['own', 'max_amount', 'max_percent', 'max_age_minutes'] as const
    const cases: [Partial<Record<string, string>>, boolean, unknown][] = [
      [{ max_amount: '12.5' }, false, { max_amount: 1250 }],
      [{ max_percent: '7.25', max_age_minutes: '30' }, false, { max_percent: 725, max_age_minutes: 30 }],
      [{ max_amount: 'abc' }, true, { own: true }],
      [{ max_amount: '', max_percent: '.' }, false, null],
    ]
    for (const [texts, own, wire] of cases) expect(limitsFromDraft(names, { texts, own })).toEqual(wire)
    // Stored limits come back as they were typed.
    expect(draftFromLimits(names, { max_amount: 1250, own: true })).toEqual({
      texts: { max_amount: '12.5', max_percent: '', max_age_minutes: '' },
      own: true,
    })
  })

  it('explains over-limit acts by where they happen', () => {
    expect(overLimitKey({ pos: true, approval: true })).toBe('access.limits.overTill')
    expect(overLimitKey({ pos: false, approval: true })).toBe('access.limits.overApproval')
    expect(overLimitKey({ pos: false, approval: false })).toBe('access.limits.overRefused')
  })

  it('keeps digits and dots only, saves pounds as piastres, and reads "Limited" once a limit is set', async () => {
    const onSave = vi.fn()
    const refund = cap('refunds.create')
    const { rerender } = render(
      <LimitEditor capability={refund} label="Refund money" limits={null} onSave={onSave} />,
    )
    await userEvent.click(screen.getByRole('button', { name: 'Limit: Refund money' }))
    expect(screen.getByRole('dialog', { name: 'Limit: Refund money' })).toBeInTheDocument()
    const input = screen.getByLabelText('Most per action (EGP)')
    await userEvent.type(input, 'EGP 1a2.5')
    expect(input).toHaveValue('12.5')
    expect(screen.getByText('Over a limit, the till asks a manager.')).toBeInTheDocument()
    await userEvent.click(screen.getByRole('button', { name: 'Save' }))
    expect(onSave).toHaveBeenLastCalledWith({ max_amount: 1250 })

    rerender(
      <LimitEditor capability={refund} label="Refund money" limits={{ max_amount: 1250 }} onSave={onSave} />,
    )
    await userEvent.click(screen.getByRole('button', { name: 'Limited: Refund money' }))
    const reopened = screen.getByLabelText('Most per action (EGP)')
    expect(reopened).toHaveValue('12.5')
    await userEvent.clear(reopened)
    await userEvent.click(screen.getByRole('button', { name: 'Save' }))
    expect(onSave).toHaveBeenLastCalledWith(null)
  })

  it('offers the own-only switch where the right carries it', async () => {
    const onSave = vi.fn()
    render(
      <LimitEditor capability={cap('orders.void')} label="Void an order" limits={null} onSave={onSave} />,
    )
    await userEvent.click(screen.getByRole('button', { name: /^Limit:/ }))
    const dialog = screen.getByRole('dialog')
    await userEvent.click(within(dialog).getByRole('switch', { name: 'Only their own' }))
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }))
    expect(onSave).toHaveBeenLastCalledWith({ own: true })
  })
})
