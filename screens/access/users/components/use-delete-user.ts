import { useTranslation } from 'react-i18next'
import { getErrorMessage } from '@/app/api/errors'
import { useConfirm } from '@/app/components/confirm-dialog'
import { notify } from '@/app/components/notify'
import { nameIn, type UserRecord } from '../user-form'
import { useUserMutations } from '../queries'

/** Asks, then deletes; the list refreshes through the mutation's invalidation. */
export function useDeleteUser() {
  const { t } = useTranslation()
  const confirm = useConfirm()
  const { remove } = useUserMutations()
  return async (row: UserRecord) => {
    const yes = await confirm({
      title: t('access.users.deleteTitle', { name: nameIn(row.name) }),
      description: t('access.users.deleteBody'),
      confirmLabel: t('access.users.actions.delete'),
      destructive: true,
    })
    if (!yes) return
    try {
      await remove.mutateAsync({ id: row.id })
      notify.success(t('access.users.deleted'))
    } catch (error) {
      notify.error(getErrorMessage(error))
    }
  }
}
