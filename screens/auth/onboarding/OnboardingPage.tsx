import { useNavigate } from '@tanstack/react-router'
import { useQueryClient } from '@tanstack/react-query'
import { CheckIcon, LoaderCircleIcon } from 'lucide-react'
import { useEffect, useState, type FormEvent, type ReactNode } from 'react'
import { useTranslation } from 'react-i18next'
import { getErrorMessage } from '@/app/api/errors'
import { useCreateBranch } from '@/app/api/generated/branches/branches'
import {
  getGetOrgOnboardingQueryKey,
  useFinishOrgOnboarding,
  useGetOrg,
  useGetOrgOnboarding,
  useUpdateOrg,
} from '@/app/api/generated/orgs/orgs'
import type { Org } from '@/app/api/generated/model'
import { notify } from '@/app/components/notify'
import { TimeZonePicker } from '@/app/components/TimeZonePicker'
import { loadScreenTexts } from '@/app/i18n'
import { LanguageToggle } from '@/app/layout/language-toggle'
import { ThemeMenu } from '@/app/layout/theme-menu'
import { usePreferences } from '@/app/preferences/app-preferences'
import { useCurrentUser } from '@/app/session/current-user'
import { skipOnboardingForThisTab } from '@/app/session/first-run'
import { Button } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'
import { inputClass } from '@/app/ui/form'
import { firstOpenStep, STEPS, type Step } from './first-open-step'
import { addStarterMenu } from './starter-menu'

/**
 * The first-run set-up: the business, its first branch, a starter menu, the team, then the dashboard. Each step
 * saves as it goes; "Skip for now" leaves it for this browser tab.
 */
export function OnboardingPage() {
  const { t } = useTranslation()
  const navigate = useNavigate()
  const queryClient = useQueryClient()
  const language = usePreferences((p) => p.language)
  const user = useCurrentUser()
  const orgId = user?.org_id ?? ''
  const [textsReady, setTextsReady] = useState(false)
  const [step, setStep] = useState<Step | null>(null)
  const org = useGetOrg(orgId, { query: { enabled: orgId !== '' } })
  const record = useGetOrgOnboarding(orgId, { query: { enabled: orgId !== '' } })
  const finish = useFinishOrgOnboarding({ mutation: { meta: { invalidates: ['/orgs'] } } })

  useEffect(() => {
    void loadScreenTexts().then(() => setTextsReady(true))
  }, [language])

  function skip() {
    skipOnboardingForThisTab()
    void navigate({ to: '/' })
  }
  async function advance() {
    await queryClient.invalidateQueries({ queryKey: getGetOrgOnboardingQueryKey(orgId) })
    setStep(STEPS[Math.min(STEPS.indexOf(current) + 1, STEPS.length - 1)] ?? 'finish')
  }
  function openDashboard() {
    finish.mutate({ id: orgId }, { onSuccess: () => void navigate({ to: '/' }) })
  }

  // Until the owner picks a step, the wizard stands at the first one not done.
  const current: Step = step ?? (record.data ? firstOpenStep(record.data.steps) : 'business')
  if (!textsReady) return null
  const done = (key: string) => record.data?.steps.find((s) => s.key === key)?.done ?? false
  const position = STEPS.indexOf(current)

  return (
    <div className="flex min-h-svh flex-col bg-background text-foreground">
      <header className="flex items-center justify-between gap-2 border-b p-4">
        <img
          src={language === 'ar' ? '/tavro_ar.svg' : '/tavro.svg'}
          alt={t('common.productName')}
          className="h-7 dark:invert"
        />
        <div className="flex items-center gap-1">
          <Button variant="ghost" onClick={skip}>
            {t('onboarding.wizard.skip')}
          </Button>
          <LanguageToggle />
          <ThemeMenu />
        </div>
      </header>
      <main className="mx-auto flex w-full max-w-4xl flex-1 flex-col gap-8 p-6 md:flex-row">
        <nav aria-label={t('pages.onboarding')} className="md:w-56">
          <ol className="flex flex-col gap-1">
            {STEPS.map((key, i) => {
              const complete = key !== 'finish' && done(key)
              return (
                <li key={key}>
                  <button
                    type="button"
                    aria-current={key === current ? 'step' : undefined}
                    onClick={() => setStep(key)}
                    className={cn(
                      'flex w-full items-center gap-2 rounded-md px-3 py-2 text-start text-sm',
                      key === current ? 'bg-muted font-medium' : 'text-muted-foreground hover:bg-muted/60',
                    )}
                  >
                    <span
                      className={cn(
                        'flex size-6 shrink-0 items-center justify-center rounded-full border text-xs',
                        complete && 'border-success bg-success text-success-foreground',
                      )}
                    >
                      {complete ? (
                        <CheckIcon aria-label={t('onboarding.wizard.done')} className="size-3.5" />
                      ) : (
                        i + 1
                      )}
                    </span>
                    {t(`onboarding.wizard.steps.${key}`)}
                  </button>
                </li>
              )
            })}
          </ol>
        </nav>
        <section className="flex-1" aria-labelledby="wizard-step-title">
          <p className="text-sm text-muted-foreground">
            {t('onboarding.wizard.stepOf', { n: position + 1, total: STEPS.length })}
          </p>
          <h1 id="wizard-step-title" className="mt-1 text-2xl font-semibold">
            {t(`onboarding.wizard.steps.${current}`)}
          </h1>
          <div className="mt-6">
            {!org.data || !record.data ? (
              <LoaderCircleIcon aria-hidden className="size-5 animate-spin text-muted-foreground" />
            ) : current === 'business' ? (
              <BusinessStep key={org.data.version} org={org.data} onDone={advance} />
            ) : current === 'branches' ? (
              <BranchStep
                key={org.data.version}
                orgId={orgId}
                zone={org.data.timezone}
                done={done('branches')}
                onDone={advance}
              />
            ) : current === 'menu' ? (
              <MenuStep orgId={orgId} done={done('menu')} onDone={advance} />
            ) : current === 'team' ? (
              <TeamStep done={done('team')} onDone={advance} />
            ) : (
              <div className="flex flex-col items-start gap-4">
                <p className="text-muted-foreground">{t('onboarding.wizard.finish.body')}</p>
                <Button size="lg" busy={finish.isPending} onClick={openDashboard}>
                  {t('onboarding.wizard.finish.open')}
                </Button>
              </div>
            )}
          </div>
        </section>
      </main>
    </div>
  )
}

function Field({ id, label, children }: { id: string; label: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1.5">
      <label htmlFor={id} className="text-sm font-medium">
        {label}
      </label>
      {children}
    </div>
  )
}

function BusinessStep({ org, onDone }: { org: Org; onDone: () => Promise<void> }) {
  const { t } = useTranslation()
  const [name, setName] = useState(org.name)
  const [zone, setZone] = useState(org.timezone)
  const update = useUpdateOrg({ mutation: { meta: { invalidates: ['/orgs'] } } })
  function save(event: FormEvent) {
    event.preventDefault()
    if (!name.trim()) return
    update.mutate(
      { id: org.id, data: { name: name.trim(), timezone: zone, version: org.version } },
      {
        onSuccess: () => {
          notify.success(t('onboarding.wizard.business.saved'))
          void onDone()
        },
        onError: (error) => notify.error(getErrorMessage(error)),
      },
    )
  }
  return (
    <form className="flex max-w-md flex-col gap-4" onSubmit={save} noValidate>
      <p className="text-muted-foreground">{t('onboarding.wizard.business.body')}</p>
      <Field id="wizard-business-name" label={t('onboarding.wizard.business.name')}>
        <input
          id="wizard-business-name"
          className={inputClass}
          value={name}
          onChange={(e) => setName(e.target.value)}
        />
      </Field>
      <Field id="wizard-business-zone" label={t('onboarding.wizard.business.timezone')}>
        <TimeZonePicker id="wizard-business-zone" value={zone} onChange={setZone} />
      </Field>
      <Button type="submit" className="self-start" busy={update.isPending} disabled={!name.trim()}>
        {t('onboarding.wizard.next')}
      </Button>
    </form>
  )
}

function BranchStep(props: { orgId: string; zone: string; done: boolean; onDone: () => Promise<void> }) {
  const { t } = useTranslation()
  const [name, setName] = useState('')
  const [address, setAddress] = useState('')
  const [zone, setZone] = useState(props.zone)
  const create = useCreateBranch({ mutation: { meta: { invalidates: ['/branches', '/orgs'] } } })
  if (props.done) return <DoneStep text={t('onboarding.wizard.branch.have')} onDone={props.onDone} />
  function save(event: FormEvent) {
    event.preventDefault()
    if (!name.trim()) return
    create.mutate(
      {
        data: {
          org_id: props.orgId,
          kind: 'branch',
          name: name.trim(),
          address: address.trim() || null,
          timezone: zone,
        },
      },
      {
        onSuccess: () => {
          notify.success(t('onboarding.wizard.branch.saved'))
          void props.onDone()
        },
        onError: (error) => notify.error(getErrorMessage(error)),
      },
    )
  }
  return (
    <form className="flex max-w-md flex-col gap-4" onSubmit={save} noValidate>
      <p className="text-muted-foreground">{t('onboarding.wizard.branch.body')}</p>
      <Field id="wizard-branch-name" label={t('onboarding.wizard.branch.name')}>
        <input
          id="wizard-branch-name"
          className={inputClass}
          placeholder={t('onboarding.wizard.branch.namePlaceholder')}
          value={name}
          onChange={(e) => setName(e.target.value)}
        />
      </Field>
      <Field id="wizard-branch-address" label={t('onboarding.wizard.branch.address')}>
        <input
          id="wizard-branch-address"
          className={inputClass}
          value={address}
          onChange={(e) => setAddress(e.target.value)}
        />
      </Field>
      <Field id="wizard-branch-zone" label={t('onboarding.wizard.branch.timezone')}>
        <TimeZonePicker id="wizard-branch-zone" value={zone} onChange={setZone} />
      </Field>
      <Button type="submit" className="self-start" busy={create.isPending} disabled={!name.trim()}>
        {t('onboarding.wizard.next')}
      </Button>
    </form>
  )
}

function MenuStep(props: { orgId: string; done: boolean; onDone: () => Promise<void> }) {
  const { t } = useTranslation()
  const queryClient = useQueryClient()
  const [busy, setBusy] = useState(false)
  if (props.done) return <DoneStep text={t('onboarding.wizard.menu.have')} onDone={props.onDone} />
  async function starter() {
    setBusy(true)
    try {
      await addStarterMenu(props.orgId)
      await queryClient.invalidateQueries({
        predicate: (q) => /^\/(menu-items|categories|costing)/.test(String(q.queryKey[0])),
      })
      notify.success(t('onboarding.wizard.menu.added'))
      await props.onDone()
    } catch (error) {
      notify.error(getErrorMessage(error))
    } finally {
      setBusy(false)
    }
  }
  return (
    <div className="flex max-w-xl flex-col gap-4">
      <p className="text-muted-foreground">{t('onboarding.wizard.menu.body')}</p>
      <div className="grid gap-3 sm:grid-cols-2">
        <button
          type="button"
          disabled={busy}
          onClick={() => void starter()}
          className="flex flex-col gap-1 rounded-lg border p-4 text-start hover:border-primary disabled:opacity-60"
        >
          <span className="flex items-center gap-2 font-medium">
            {busy && <LoaderCircleIcon aria-hidden className="size-4 animate-spin" />}
            {busy ? t('onboarding.wizard.menu.adding') : t('onboarding.wizard.menu.starter')}
          </span>
          <span className="text-sm text-muted-foreground">{t('onboarding.wizard.menu.starterBody')}</span>
        </button>
        <button
          type="button"
          disabled={busy}
          onClick={() => void props.onDone()}
          className="flex flex-col gap-1 rounded-lg border p-4 text-start hover:border-primary disabled:opacity-60"
        >
          <span className="font-medium">{t('onboarding.wizard.menu.empty')}</span>
          <span className="text-sm text-muted-foreground">{t('onboarding.wizard.menu.emptyBody')}</span>
        </button>
      </div>
    </div>
  )
}

function TeamStep(props: { done: boolean; onDone: () => Promise<void> }) {
  const { t } = useTranslation()
  return (
    <div className="flex max-w-md flex-col items-start gap-4">
      <p className="text-muted-foreground">
        {props.done ? t('onboarding.wizard.team.have') : t('onboarding.wizard.team.body')}
      </p>
      {!props.done && (
        <a href="/access/users" className="font-medium text-primary hover:underline">
          {t('onboarding.wizard.team.add')}
        </a>
      )}
      {!props.done && <p className="text-sm text-muted-foreground">{t('onboarding.wizard.team.later')}</p>}
      <Button onClick={() => void props.onDone()}>{t('onboarding.wizard.continue')}</Button>
    </div>
  )
}

function DoneStep({ text, onDone }: { text: string; onDone: () => Promise<void> }) {
  const { t } = useTranslation()
  return (
    <div className="flex max-w-md flex-col items-start gap-4">
      <p className="flex items-center gap-2">
        <CheckIcon aria-hidden className="size-4 text-success" />
        {text}
      </p>
      <Button onClick={() => void onDone()}>{t('onboarding.wizard.continue')}</Button>
    </div>
  )
}
