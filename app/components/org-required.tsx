import { Building2Icon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { EmptyState } from '@/app/components/empty-state'
import { PageHeader } from '@/app/components/page-header'

export type OrgRequiredProps = { title: string }

/** What a screen that works inside one organisation shows while none is chosen. */
export function OrgRequired({ title }: OrgRequiredProps) {
  const { t } = useTranslation()
  return (
    <div className="mx-auto w-full max-w-6xl" data-slot="org-required">
      <PageHeader title={title} />
      <EmptyState icon={Building2Icon} title={t('common.noOrg.title')} description={t('common.noOrg.body')} />
    </div>
  )
}
