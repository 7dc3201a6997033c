import { useTranslation } from 'react-i18next'
import { useConfirmedAction } from '@/app/components/use-confirmed-action'
import { useFormat } from '@/app/format'
import { useLocalName } from '@/app/i18n/bilingual-name'
import type { BranchRecord } from '../branch-form'
import { useBranchMutations } from '../queries'

/** Asks, then deletes; the list refreshes through the mutation's invalidation. */
export function useDeleteBranch() {
  const { t } = useTranslation()
  const nameOf = useLocalName()
  const format = useFormat()
  const { remove } = useBranchMutations()
  return useConfirmedAction(
    (row: BranchRecord) => ({
      title: t('branches.deleteTitle', { name: format.isolateText(nameOf(row)) }),
      description: t('branches.deleteBody'),
      confirmLabel: t('branches.delete'),
      destructive: true,
    }),
    (row) => remove.mutateAsync({ id: row.id }),
  )
}
