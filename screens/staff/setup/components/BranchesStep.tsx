import { CheckIcon } from 'lucide-react'
import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import { Link } from '@tanstack/react-router'
import type { Branch } from '@/app/api/generated/model'
import { buttonVariants } from '@/app/ui/button'
import { isPinned } from '@/app/staff/setup-checklist'
import { PinEditor } from './PinEditor'

/** Each branch with its pin; the first unpinned one open, and the next one after a pin is saved. */
export function BranchesStep({ branches }: { branches: readonly Branch[] }) {
  const { t } = useTranslation()
  const [open, setOpen] = useState<string | null>(() => branches.find((b) => !isPinned(b))?.id ?? null)
  if (branches.length === 0)
    return (
      <div className="flex flex-col gap-2">
        <p className="font-medium">{t('staff.setup.noBranches')}</p>
        <p className="text-sm text-muted-foreground">{t('staff.setup.noBranchesBody')}</p>
        <div>
          <Link to="/branches" className={buttonVariants({ size: 'sm' })}>
            {t('staff.setup.addBranch')}
          </Link>
        </div>
      </div>
    )
  return (
    <ul className="flex flex-col gap-2">
      {branches.map((b) => (
        <li key={b.id} className="rounded-md border border-border">
          <button
            type="button"
            aria-expanded={open === b.id}
            onClick={() => setOpen(open === b.id ? null : b.id)}
            className="flex w-full items-center gap-2 p-3 text-start"
          >
            {isPinned(b) ? (
              <CheckIcon aria-label={t('staff.setup.done')} className="size-4 text-emerald-600" />
            ) : null}
            <span className="font-medium">{b.name}</span>
            <span className="ms-auto text-xs text-muted-foreground">
              {isPinned(b)
                ? t('staff.setup.pinnedAround', { radius: b.geo_radius_meters })
                : t('staff.setup.notPinned')}
            </span>
          </button>
          {open === b.id ? (
            <PinEditor
              branch={b}
              onSaved={() => setOpen(branches.find((x) => x.id !== b.id && !isPinned(x))?.id ?? null)}
            />
          ) : null}
        </li>
      ))}
    </ul>
  )
}
