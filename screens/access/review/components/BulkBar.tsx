import { useTranslation } from 'react-i18next'
import { Button } from '@/app/ui/button'

export type BulkBarProps = {
  count: number
  note: string
  onNoteChange: (note: string) => void
  onSubmit: () => void
  onClear: () => void
  pending: boolean
}

/** Shown while flags are selected: an optional note and the one action on all of them. */
export function BulkBar({ count, note, onNoteChange, onSubmit, onClear, pending }: BulkBarProps) {
  const { t } = useTranslation()
  return (
    <form
      aria-label={t('access.review.selected', { count })}
      className="flex flex-wrap items-center gap-3 rounded-lg border border-primary/30 bg-primary/5 p-3"
      onSubmit={(event) => {
        event.preventDefault()
        onSubmit()
      }}
    >
      <span className="text-sm font-medium">{t('access.review.selected', { count })}</span>
      <input
        type="text"
        value={note}
        maxLength={500}
        aria-label={t('access.review.note')}
        placeholder={t('access.review.note')}
        onChange={(event) => onNoteChange(event.target.value)}
        disabled={pending}
        className="h-9 min-w-48 flex-1 rounded-md border border-border bg-background px-3 text-sm outline-none focus-visible:ring-2 focus-visible:ring-ring"
      />
      <Button type="submit" disabled={pending}>
        {t('access.review.markSelected', { count })}
      </Button>
      <Button type="button" variant="ghost" onClick={onClear} disabled={pending}>
        {t('access.review.clear')}
      </Button>
    </form>
  )
}
