import { useTranslation } from 'react-i18next'
import { useConfirmedAction } from '@/app/components/use-confirmed-action'
import { nameIn, type UserRecord } from '../user-form'
import { useUserMutations } from '../queries'

/** Asks, then deletes; the list refreshes through the mutation's invalidation. */
export function useDeleteUser() {
  const { t } = useTranslation()
  const { remove } = useUserMutations()
  return useConfirmedAction(
    (row: UserRecord) => ({
      title: t('access.users.deleteTitle', { name: nameIn(row.name) }),
      description: t('access.users.deleteBody'),
      confirmLabel: t('access.users.actions.delete'),
      destructive: true,
    }),
    (row) => remove.mutateAsync({ id: row.id }),
  )
}
