import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import { useAccess } from '@/app/access/use-permissions'
import { Switch } from '@/app/ui/switch'
import type { AccessFlag } from '@/app/api/generated/model'
import { notify } from '@/app/components/notify'
import { PageHeader } from '@/app/components/page-header'
import { AccessTabs } from '../AccessTabs'
import { BulkBar } from './components/BulkBar'
import { BulkResult } from './components/BulkResult'
import { FlagsTable } from './components/FlagsTable'
import { bulkOutcome, toggleAllShown, type BulkOutcome } from './flag-messages'
import { useScreenSearch } from '@/app/routes/list-filters'
import { useActiveOrgId } from '@/app/scope/scope-data'
import { useFlagMutations, useFlags } from './queries'
import { reviewListSpec } from './route'

export function Review() {
  const { t } = useTranslation()
  const access = useAccess()
  const reviewer = access.can('approvals.review')
  const search = useScreenSearch(reviewListSpec)
  const { page, reviewed: includeReviewed } = search.values
  const flags = useFlags(useActiveOrgId()!, { page, includeReviewed })
  const { review, bulkReview } = useFlagMutations()
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set())
  const [note, setNote] = useState('')
  const [outcome, setOutcome] = useState<BulkOutcome | null>(null)

  function handlePageChange(zeroBased: number) {
    search.set({ page: zeroBased + 1 })
  }
  function handleShowReviewed(on: boolean) {
    search.set({ reviewed: on })
  }
  function handleToggle(id: string) {
    setSelected((current) => {
      const next = new Set(current)
      if (!next.delete(id)) next.add(id)
      return next
    })
  }
  function handleClear() {
    setSelected(new Set())
    setNote('')
  }
  function handleMarkReviewed(flag: AccessFlag) {
    review.mutate(
      { id: flag.id },
      {
        onSuccess: () => {
          notify.success(t('access.review.markedOne'))
          setSelected((current) => {
            const next = new Set(current)
            next.delete(flag.id)
            return next
          })
        },
      },
    )
  }
  function handleBulkReview() {
    const trimmed = note.trim()
    setOutcome(null)
    bulkReview.mutate(
      { data: { flag_ids: [...selected], ...(trimmed ? { note: trimmed } : {}) } },
      {
        onSuccess: (answer) => {
          const result = bulkOutcome(answer)
          if (result.tone === 'success') notify.success(t('access.review.resolved', { ok: result.ok }))
          else setOutcome(result)
          handleClear()
        },
        // On failure the selection and the note stay, so the reviewer can try again.
      },
    )
  }

  return (
    <div className="mx-auto flex w-full max-w-6xl flex-col gap-4">
      <AccessTabs className="mb-0" />
      <PageHeader
        className="mb-2"
        title={t('access.review.title')}
        subtitle={t('access.review.subtitle')}
        actions={
          <label className="flex items-center gap-2 text-sm">
            <Switch
              checked={includeReviewed}
              onCheckedChange={handleShowReviewed}
              className="data-[state=unchecked]:bg-muted-foreground/30"
            />
            {t('access.review.showReviewed')}
          </label>
        }
      />
      {outcome ? <BulkResult outcome={outcome} onDismiss={() => setOutcome(null)} /> : null}
      {reviewer && selected.size > 0 ? (
        <BulkBar
          count={selected.size}
          note={note}
          onNoteChange={setNote}
          onSubmit={handleBulkReview}
          onClear={handleClear}
          pending={bulkReview.isPending}
        />
      ) : null}
      <FlagsTable
        rows={flags.data?.data}
        pageCount={flags.data?.total_pages}
        page={page - 1}
        onPageChange={handlePageChange}
        isLoading={flags.isPending}
        error={flags.error}
        onRetry={() => void flags.refetch()}
        reviewer={reviewer}
        selected={selected}
        onToggle={handleToggle}
        onToggleAllShown={(shown) => setSelected((current) => toggleAllShown(shown, current))}
        onMarkReviewed={handleMarkReviewed}
        markingId={review.isPending ? (review.variables?.id ?? null) : null}
      />
    </div>
  )
}
