import { PencilIcon, Trash2Icon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { Button } from '@/app/ui/button'
import { roleName, type RoleRecord } from '../roles-model'
import { RoleGrid } from './RoleGrid'
import { useDeleteRole } from './use-delete-role'

export type RolePaneProps = {
  role: RoleRecord
  canManage: boolean
  onRename: () => void
  onDeleted: () => void
}

/** The selected role: its name and kind, its actions and, unless it is the owner role, what it may do. */
export function RolePane({ role, canManage, onRename, onDeleted }: RolePaneProps) {
  const { t, i18n } = useTranslation()
  const deleteRole = useDeleteRole()
  const held = role.members > 0

  async function handleDelete() {
    if (await deleteRole(role)) onDeleted()
  }

  return (
    <div className="flex min-w-0 flex-col gap-6">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div className="min-w-0">
          <div className="flex flex-wrap items-center gap-2">
            <h2 className="text-lg font-semibold">{roleName(role, i18n.language)}</h2>
            {role.is_system ? (
              <span className="rounded-full bg-secondary px-2 py-0.5 text-xs font-medium text-secondary-foreground">
                {t('access.roles.builtIn')}
              </span>
            ) : null}
          </div>
          <p className="mt-1 text-sm text-muted-foreground">
            {role.editable
              ? t('access.roles.worksLike', { kind: t(`access.kinds.${role.kind}`) })
              : t('access.roles.ownerLocked')}
          </p>
        </div>
        {canManage ? (
          <div className="flex flex-wrap gap-2">
            <Button variant="outline" size="sm" onClick={onRename}>
              <PencilIcon aria-hidden />
              {t('access.roles.rename')}
            </Button>
            {!role.is_system ? (
              <Button
                variant="outline"
                size="sm"
                className="text-destructive"
                disabled={held}
                title={held ? t('access.roles.deleteHeld') : undefined}
                onClick={() => void handleDelete()}
              >
                <Trash2Icon aria-hidden />
                {t('access.roles.delete')}
              </Button>
            ) : null}
          </div>
        ) : null}
      </div>
      {role.editable ? <RoleGrid key={role.id} role={role} canManage={canManage} /> : null}
    </div>
  )
}
