import { CheckCircle2Icon, ShieldCheckIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import type { AccessFlag } from '@/app/api/generated/model'
import { EmptyState } from '@/app/components/empty-state'
import { DataTable, type Column } from '@/app/components/data-table'
import { useFormat } from '@/app/format'
import { Button } from '@/app/ui/button'
import { allShownSelected, canMark, permissionLabel, whatHappened } from '../flag-messages'
import { FLAGS_PER_PAGE } from '../queries'
import { WhatHappened } from './WhatHappened'

export type FlagsTableProps = {
  rows: readonly AccessFlag[] | undefined
  pageCount: number | undefined
  /** Zero-based. */
  page: number
  onPageChange: (page: number) => void
  isLoading: boolean
  error: unknown
  onRetry: () => void
  reviewer: boolean
  selected: ReadonlySet<string>
  onToggle: (id: string) => void
  onToggleAllShown: (shownIds: string[]) => void
  onMarkReviewed: (flag: AccessFlag) => void
  /** The flag whose single review is being sent. */
  markingId: string | null
}

export function FlagsTable(props: FlagsTableProps) {
  const { rows, reviewer, selected } = props
  const { t } = useTranslation()
  const format = useFormat()
  const selectable = (rows ?? []).filter((f) => canMark(f, reviewer)).map((f) => f.id)
  // A row as a listener hears it: who, when, what happened ("Mona, 3 Dec 14:05, Refund over the limit").
  const rowName = (flag: AccessFlag) => {
    const message = whatHappened(flag)
    const what = 'key' in message && message.key ? t(message.key) : (message.raw ?? '')
    return `${flag.author_name}, ${format.fullDateTime(flag.occurred_at)}, ${what}`
  }

  const columns: Column<AccessFlag>[] = [
    {
      id: 'person',
      header: t('access.review.columns.person'),
      cell: (flag) => <span className="font-medium whitespace-nowrap">{flag.author_name}</span>,
      meta: { cardTitle: true, alwaysShown: true },
    },
    {
      id: 'what',
      header: t('access.review.columns.what'),
      cell: (flag) => <WhatHappened flag={flag} />,
    },
    {
      id: 'permission',
      header: t('access.review.columns.permission'),
      cell: (flag) => permissionLabel(flag.capability, format.language),
    },
    {
      id: 'when',
      header: t('access.review.columns.when'),
      cell: (flag) => (
        <time
          dateTime={flag.occurred_at}
          title={format.fullDateTime(flag.occurred_at)}
          className="whitespace-nowrap"
        >
          {format.when(flag.occurred_at)}
        </time>
      ),
    },
  ]
  if (reviewer) {
    columns.unshift({
      id: 'select',
      header: (
        <input
          type="checkbox"
          aria-label={t('access.review.selectAll')}
          title={t('access.review.selectAll')}
          checked={allShownSelected(selectable, selected)}
          // Some of the shown rows ticked, not all: the box says so.
          ref={(box) => {
            if (box)
              box.indeterminate =
                !allShownSelected(selectable, selected) && selectable.some((id) => selected.has(id))
          }}
          disabled={selectable.length === 0}
          onChange={() => props.onToggleAllShown(selectable)}
          className="size-4 accent-primary"
        />
      ),
      cell: (flag) =>
        canMark(flag, reviewer) ? (
          <input
            type="checkbox"
            aria-label={t('access.review.selectRow', { row: rowName(flag) })}
            checked={selected.has(flag.id)}
            onChange={() => props.onToggle(flag.id)}
            onClick={(event) => event.stopPropagation()}
            className="size-4 accent-primary"
          />
        ) : null,
      meta: { label: t('access.review.selectAll'), alwaysShown: true, hideOnCard: true },
    })
  }

  return (
    <DataTable
      columns={columns}
      rows={rows}
      getRowId={(flag) => flag.id}
      label={t('access.review.tableLabel')}
      isLoading={props.isLoading}
      error={props.error}
      onRetry={props.onRetry}
      pageSize={FLAGS_PER_PAGE}
      pageCount={props.pageCount}
      page={props.page}
      onPageChange={props.onPageChange}
      empty={
        <EmptyState
          icon={ShieldCheckIcon}
          title={t('access.review.emptyTitle')}
          description={t('access.review.emptyBody')}
        />
      }
      rowActions={(flag) =>
        flag.reviewed_at ? (
          <span
            title={format.fullDateTime(flag.reviewed_at)}
            className="inline-flex items-center gap-1 rounded-full bg-emerald-50 px-2 py-0.5 text-xs font-medium text-emerald-800 dark:bg-emerald-950/50 dark:text-emerald-300"
          >
            <CheckCircle2Icon aria-hidden className="size-3.5" />
            {t('access.review.reviewed')}
          </span>
        ) : canMark(flag, reviewer) ? (
          <Button
            variant="outline"
            size="sm"
            busy={props.markingId === flag.id}
            aria-label={t('access.review.markReviewedRow', { row: rowName(flag) })}
            onClick={() => props.onMarkReviewed(flag)}
          >
            {t('access.review.markReviewed')}
          </Button>
        ) : null
      }
    />
  )
}
