import { useQuery } from '@tanstack/react-query'
import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import { PageHeader } from '@/app/components/page-header'
import { useActiveOrgId } from '@/app/scope/scope-data'
import { Button } from '@/app/ui/button'
import { InlineTextField } from '@/app/ui/form'
import { Skeleton } from '@/app/ui/skeleton'
import { CategoriesSection } from './components/CategoriesSection'
import { settingsQueryOptions, useSettingsMutations } from './queries'

/** A tolerance typed as text: a finite number of 0 or more, else nothing to send. */
export function toleranceToSend(text: string): number | null {
  if (text.trim() === '') return null
  const value = Number(text)
  return Number.isFinite(value) && value >= 0 ? value : null
}

export function InventorySettings() {
  const { t } = useTranslation()
  const orgId = useActiveOrgId()!
  return (
    <div className="mx-auto flex w-full max-w-4xl flex-col gap-6">
      <PageHeader title={t('inventory.settings.title')} subtitle={t('inventory.settings.subtitle')} />
      <ToleranceSection orgId={orgId} />
      <CategoriesSection orgId={orgId} />
    </div>
  )
}

function ToleranceSection({ orgId }: { orgId: string }) {
  const { t } = useTranslation()
  const settings = useQuery(settingsQueryOptions(orgId))
  const { save } = useSettingsMutations()
  const [typed, setTyped] = useState<string | null>(null)
  const text = typed ?? (settings.data ? String(settings.data.stocktake_variance_threshold_pct) : '')
  const value = toleranceToSend(text)

  async function handleSave() {
    if (value === null) return
    try {
      await save.mutateAsync({ org: orgId, data: { stocktake_variance_threshold_pct: value } })
      setTyped(null)
    } catch {
      // Shown once by the mutation cache; what was typed stays.
    }
  }

  return (
    <section className="flex flex-col gap-3 rounded-lg border border-border p-4">
      <h2 className="text-base font-semibold">{t('inventory.settings.toleranceTitle')}</h2>
      <p className="text-sm text-muted-foreground">{t('inventory.settings.toleranceText')}</p>
      {settings.isPending ? (
        <Skeleton className="h-9 w-40" />
      ) : (
        <form
          className="flex items-end gap-3"
          onSubmit={(e) => {
            e.preventDefault()
            void handleSave()
          }}
        >
          <InlineTextField
            label={t('inventory.settings.tolerance')}
            value={text}
            onValueChange={setTyped}
            inputMode="decimal"
            type="number"
            min={0}
            step={0.1}
            ltr
            className="w-40"
          />
          <Button type="submit" disabled={settings.isPending || value === null || save.isPending}>
            {t('common.save')}
          </Button>
        </form>
      )}
    </section>
  )
}
