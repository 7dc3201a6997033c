import { useTranslation } from 'react-i18next'
import { useConfirm } from '@/app/components/confirm-dialog'
import { notify } from '@/app/components/notify'
import { useRoleMutations } from '../queries'
import type { RoleRecord } from '../roles-model'

/** Asks, then deletes; answers whether the role is gone. */
export function useDeleteRole() {
  const { t } = useTranslation()
  const confirm = useConfirm()
  const { remove } = useRoleMutations()
  return async (role: RoleRecord): Promise<boolean> => {
    const yes = await confirm({
      title: t('access.roles.deleteTitle'),
      description: t('access.roles.deleteBody'),
      confirmLabel: t('access.roles.delete'),
      destructive: true,
    })
    if (!yes) return false
    try {
      await remove.mutateAsync({ id: role.id })
      notify.success(t('access.roles.deleted'))
      return true
    } catch {
      // Shown once by the mutation cache.
      return false
    }
  }
}
