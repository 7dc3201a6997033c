import { useTranslation } from 'react-i18next'
import { getErrorMessage } from '@/app/api/errors'
import { useConfirm } from '@/app/components/confirm-dialog'
import { notify } from '@/app/components/notify'
import { useFormat } from '@/app/format'
import { useLocalName } from '@/app/i18n/bilingual-name'
import type { BranchRecord } from '../branch-form'
import { useBranchMutations } from '../queries'

/** Asks, then deletes; the list refreshes through the mutation's invalidation. */
export function useDeleteBranch() {
  const { t } = useTranslation()
  const confirm = useConfirm()
  const nameOf = useLocalName()
  const format = useFormat()
  const { remove } = useBranchMutations()
  return async (row: BranchRecord) => {
    const yes = await confirm({
      title: t('branches.deleteTitle', { name: format.isolateText(nameOf(row)) }),
      description: t('branches.deleteBody'),
      confirmLabel: t('branches.delete'),
      destructive: true,
    })
    if (!yes) return
    try {
      await remove.mutateAsync({ id: row.id })
      notify.success(t('branches.deleted'))
    } catch (error) {
      notify.error(getErrorMessage(error))
    }
  }
}
