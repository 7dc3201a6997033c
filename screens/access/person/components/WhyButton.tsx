import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import { Button } from '@/app/ui/button'
import { Popover, PopoverContent, PopoverTrigger } from '@/app/ui/popover'
import { Skeleton } from '@/app/ui/skeleton'
import { explanationLines, type ExplanationStep } from '../person-model'
import { useExplanation } from '../queries'

export type WhyButtonProps = { userId: string; capability: string; branchId: string | null }

type WhyButtonOwnProps = WhyButtonProps & {
  /** The right's name, so a listener hears which row's "Why?" this is. */
  label: string
}

type Explanation = { label_en: string; label_ar: string; effective: boolean; steps: ExplanationStep[] }

/** "Why?": how the service came to its answer for this right, step by step. Read when opened. */
export function WhyButton({ userId, capability, branchId, label }: WhyButtonOwnProps) {
  const { t } = useTranslation()
  const [open, setOpen] = useState(false)
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button
          type="button"
          variant="ghost"
          size="sm"
          aria-label={t('access.person.why.buttonRow', { row: label })}
        >
          {t('access.person.why.button')}
        </Button>
      </PopoverTrigger>
      <PopoverContent
        align="end"
        className="w-80"
        aria-label={t('access.person.why.buttonRow', { row: label })}
      >
        <WhyContent userId={userId} capability={capability} branchId={branchId} />
      </PopoverContent>
    </Popover>
  )
}

// Mounted only while the popover is open, so a grid of closed buttons holds no queries.
function WhyContent({ userId, capability, branchId }: WhyButtonProps) {
  const { t, i18n } = useTranslation()
  const query = useExplanation(userId, capability, branchId, true)
  const data = query.data as Explanation | undefined
  const arabic = i18n.language.startsWith('ar')
  if (query.isPending) return <Skeleton className="h-20 w-full" />
  if (query.error || !data) return <p className="text-sm text-destructive">{t('access.person.why.failed')}</p>
  return (
    <div className="flex flex-col gap-2">
      <p className="text-sm font-semibold">{arabic ? data.label_ar || data.label_en : data.label_en}</p>
      <p className={data.effective ? 'text-sm text-emerald-700' : 'text-sm text-destructive'}>
        {data.effective ? t('access.person.why.allowed') : t('access.person.why.notAllowed')}
      </p>
      <ul className="list-disc ps-5 text-sm text-muted-foreground">
        {explanationLines(data.steps, i18n.language).map((line, i) => (
          <li key={i}>{t(line.key, line.vars)}</li>
        ))}
      </ul>
    </div>
  )
}
