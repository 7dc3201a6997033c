import { useTranslation } from 'react-i18next'
import { Button } from '@/app/ui/button'

export type PagingProps = {
  page: number
  totalPages: number
  onPage: (page: number) => void
  /** Hovering "Next" may start reading the next page. */
  onNextHover?: () => void
}

/** "Page 2 of 5" between Previous and Next, shown only when there is more than one page. */
export function Paging({ page, totalPages, onPage, onNextHover }: PagingProps) {
  const { t } = useTranslation()
  if (totalPages <= 1) return null
  return (
    <nav className="flex items-center justify-center gap-3" aria-label={t('menu.pages')}>
      <Button variant="outline" disabled={page <= 1} onClick={() => onPage(page - 1)}>
        {t('menu.previous')}
      </Button>
      <span>{t('menu.pageOf', { current: page, total: totalPages })}</span>
      <Button
        variant="outline"
        disabled={page >= totalPages}
        onMouseEnter={onNextHover}
        onClick={() => onPage(page + 1)}
      >
        {t('menu.next')}
      </Button>
    </nav>
  )
}
