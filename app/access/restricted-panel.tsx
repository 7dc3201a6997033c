import { LockIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { EmptyState } from '@/app/components/empty-state'
import { PageHeader } from '@/app/components/page-header'

export type RestrictedPanelProps = {
  title: string
  reason: string
}

/** What a page shows to someone whose account may not open it. */
export function RestrictedPanel({ title, reason }: RestrictedPanelProps) {
  const { t } = useTranslation()
  return (
    <div className="mx-auto w-full max-w-5xl" data-slot="restricted-panel">
      <PageHeader title={title} />
      <EmptyState
        icon={LockIcon}
        title={t('access.restricted.title', 'Not available on this account')}
        description={reason}
      />
    </div>
  )
}
