import {
  BuildingIcon,
  EllipsisIcon,
  PencilIcon,
  ShieldCheckIcon,
  Trash2Icon,
  UserPlusIcon,
} from 'lucide-react'
import { useQuery } from '@tanstack/react-query'
import { useNavigate } from '@tanstack/react-router'
import { getListLinkableUsersQueryOptions } from '@/app/api/generated/staff/staff'
import { useTranslation } from 'react-i18next'
import { useAccess } from '@/app/access/use-permissions'
import { Button } from '@/app/ui/button'
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from '@/app/ui/dropdown-menu'
import { BRANCH_ROLES, type UserRecord } from '../user-form'
import { useDeleteUser } from './use-delete-user'

export type UserRowActionsProps = {
  row: UserRecord
  onEdit: (row: UserRecord) => void
  onPermissions: (row: UserRecord) => void
  onBranches: (row: UserRecord) => void
}

/** The row's menu: only the actions the signed-in person holds; no menu at all when they hold none. */
export function UserRowActions({ row, onEdit, onPermissions, onBranches }: UserRowActionsProps) {
  const { t } = useTranslation()
  const access = useAccess()
  const handleDelete = useDeleteUser()
  const permissions = access.can('staff.permissions.read')
  const branches = access.can('staff.users.edit') && BRANCH_ROLES.includes(row.role)
  const edit = access.can('staff.users.edit')
  const remove = access.can('staff.users.delete')
  const navigate = useNavigate()
  // The staff area's "make employee" dialog, for an account of the business not yet on the staff records.
  const mayMake = access.can('hr.staff.create')
  const linkable = useQuery({ ...getListLinkableUsersQueryOptions(), enabled: mayMake })
  const make = mayMake && (linkable.data ?? []).some((u) => u.user_id === row.id)
  if (!permissions && !branches && !make && !edit && !remove) return null

  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button variant="ghost" size="icon" aria-label={t('access.users.actions.menu', { name: row.name })}>
          <EllipsisIcon aria-hidden />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        {permissions ? (
          <DropdownMenuItem onSelect={() => onPermissions(row)}>
            <ShieldCheckIcon aria-hidden />
            {t('access.users.actions.permissions')}
          </DropdownMenuItem>
        ) : null}
        {branches ? (
          <DropdownMenuItem onSelect={() => onBranches(row)}>
            <BuildingIcon aria-hidden />
            {t('access.users.actions.branches')}
          </DropdownMenuItem>
        ) : null}
        {make ? (
          <DropdownMenuItem
            onSelect={() => void navigate({ to: '/staff/employees', search: { edit: `user:${row.id}` } })}
          >
            <UserPlusIcon aria-hidden />
            {t('employees.make')}
          </DropdownMenuItem>
        ) : null}
        {edit ? (
          <DropdownMenuItem onSelect={() => onEdit(row)}>
            <PencilIcon aria-hidden />
            {t('access.users.actions.edit')}
          </DropdownMenuItem>
        ) : null}
        {remove ? (
          <>
            <DropdownMenuSeparator />
            <DropdownMenuItem
              className="text-destructive data-[highlighted]:text-destructive"
              onSelect={() => void handleDelete(row)}
            >
              <Trash2Icon aria-hidden />
              {t('access.users.actions.delete')}
            </DropdownMenuItem>
          </>
        ) : null}
      </DropdownMenuContent>
    </DropdownMenu>
  )
}
