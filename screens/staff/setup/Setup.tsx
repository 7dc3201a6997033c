import { CheckIcon } from 'lucide-react'
import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import { Link } from '@tanstack/react-router'
import { ErrorState } from '@/app/components/error-state'
import { PageHeader } from '@/app/components/page-header'
import { buttonVariants } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'
import { Skeleton } from '@/app/ui/skeleton'
import { BranchesStep } from './components/BranchesStep'
import { PeopleStep } from './components/PeopleStep'
import { RulesStep } from './components/RulesStep'
import { ShiftsStep } from './components/ShiftsStep'
import { STEPS, firstOpen, useSetupChecklist, type Step } from '@/app/staff/setup-checklist'

export function Setup() {
  const { t } = useTranslation()
  const list = useSetupChecklist()
  const [picked, setPicked] = useState<Step | null>(null)
  const done = list.done
  const count = done ? STEPS.filter((s) => done[s]).length : 0
  // The first step not done opens once the checklist is in, and stays open while it gets done.
  if (picked === null && done) setPicked(firstOpen(done))
  const open = picked ?? (done ? firstOpen(done) : 'branches')
  const index = STEPS.indexOf(open)

  return (
    <div className="mx-auto flex w-full max-w-4xl flex-col gap-6">
      <PageHeader
        title={t('staff.setup.title')}
        subtitle={
          done ? t('staff.setup.countDone', { n: count, total: STEPS.length }) : t('staff.setup.subtitle')
        }
      />
      {list.failed ? (
        <ErrorState title={t('staff.setup.loadFailed')} onRetry={list.retry} />
      ) : !done ? (
        <Skeleton className="h-64 w-full" />
      ) : (
        <>
          {count === STEPS.length ? (
            <div
              role="status"
              className="flex flex-wrap items-center gap-3 rounded-md border border-emerald-500/40 bg-emerald-500/10 p-3"
            >
              <p className="flex-1 text-sm font-semibold">{t('staff.setup.allSet')}</p>
              <Link to="/staff/schedule" className={buttonVariants({ size: 'sm' })}>
                {t('staff.setup.makeSchedule')}
              </Link>
              <Link to="/staff/team" className={buttonVariants({ size: 'sm', variant: 'outline' })}>
                {t('staff.setup.seeWhosIn')}
              </Link>
            </div>
          ) : null}
          <nav aria-label={t('staff.setup.steps')} className="grid grid-cols-2 gap-2 sm:grid-cols-4">
            {STEPS.map((s, i) => (
              <button
                key={s}
                type="button"
                aria-current={s === open ? 'step' : undefined}
                onClick={() => setPicked(s)}
                className={cn(
                  'flex items-center gap-2 rounded-md border border-border p-2 text-start text-sm',
                  s === open && 'border-primary bg-primary/5',
                )}
              >
                <span
                  className={cn(
                    'flex size-6 shrink-0 items-center justify-center rounded-full border text-xs',
                    done[s] && 'border-emerald-600 bg-emerald-600 text-white',
                  )}
                >
                  {done[s] ? <CheckIcon aria-hidden className="size-4" /> : i + 1}
                </span>
                <span className="flex flex-col">
                  <span className="font-medium">{t(`staff.setup.short.${s}`)}</span>
                  <span className="text-xs text-muted-foreground">
                    {t(done[s] ? 'staff.setup.done' : 'staff.setup.toDo')}
                  </span>
                </span>
              </button>
            ))}
          </nav>
          <section
            className="flex flex-col gap-4 rounded-lg border border-border p-4"
            aria-labelledby="setup-step"
          >
            <p className="text-xs text-muted-foreground">
              {t('staff.setup.stepOf', { n: index + 1, total: STEPS.length })}
            </p>
            <h2 id="setup-step" className="text-lg font-semibold">
              {t(`staff.setup.stepTitle.${open}`)}
            </h2>
            <p className="text-sm text-muted-foreground">{t(`staff.setup.stepHint.${open}`)}</p>
            {open === 'branches' ? <BranchesStep branches={list.branches} /> : null}
            {open === 'employees' ? <PeopleStep people={list.people} /> : null}
            {open === 'shifts' ? <ShiftsStep shifts={list.shifts} /> : null}
            {open === 'rules' && list.rules ? <RulesStep rules={list.rules} /> : null}
            <div className="flex justify-between gap-2 border-t border-border pt-3">
              {index > 0 ? (
                <button
                  type="button"
                  className={buttonVariants({ variant: 'ghost', size: 'sm' })}
                  onClick={() => setPicked(STEPS[index - 1]!)}
                >
                  {t(`staff.setup.short.${STEPS[index - 1]!}`)}
                </button>
              ) : (
                <span />
              )}
              {index < STEPS.length - 1 ? (
                <button
                  type="button"
                  className={buttonVariants({ variant: 'outline', size: 'sm' })}
                  onClick={() => setPicked(STEPS[index + 1]!)}
                >
                  {t('staff.setup.next', { step: t(`staff.setup.short.${STEPS[index + 1]!}`) })}
                </button>
              ) : null}
            </div>
          </section>
        </>
      )}
    </div>
  )
}
