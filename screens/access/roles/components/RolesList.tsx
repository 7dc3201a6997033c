import { useTranslation } from 'react-i18next'
import { EmptyState } from '@/app/components/empty-state'
import { ErrorState } from '@/app/components/error-state'
import { cn } from '@/app/ui/cn'
import { Skeleton } from '@/app/ui/skeleton'
import { roleName, type RoleRecord } from '../roles-model'

export type RolesListProps = {
  roles: readonly RoleRecord[] | undefined
  isLoading: boolean
  error: unknown
  onRetry: () => void
  selectedId: string | undefined
  onSelect: (role: RoleRecord) => void
}

/** The roles with their kind and number of holders; the selected one is highlighted. */
export function RolesList({ roles, isLoading, error, onRetry, selectedId, onSelect }: RolesListProps) {
  const { t, i18n } = useTranslation()
  if (isLoading) {
    return (
      <div className="flex flex-col gap-2" aria-busy="true" aria-label={t('access.roles.listLabel')}>
        {Array.from({ length: 5 }, (_, i) => (
          <Skeleton key={i} data-testid="role-placeholder" className="h-14 w-full" />
        ))}
      </div>
    )
  }
  if (error) return <ErrorState title={t('access.roles.loadFailed')} onRetry={onRetry} />
  if (!roles || roles.length === 0) return <EmptyState title={t('access.roles.none')} />
  return (
    <nav aria-label={t('access.roles.listLabel')}>
      <ul className="flex flex-col gap-1">
        {roles.map((role) => {
          const selected = role.id === selectedId
          return (
            <li key={role.id}>
              <button
                type="button"
                aria-current={selected ? 'true' : undefined}
                onClick={() => onSelect(role)}
                className={cn(
                  'flex w-full flex-col items-start rounded-md px-3 py-2 text-start outline-none hover:bg-accent focus-visible:ring-2 focus-visible:ring-ring',
                  selected && 'bg-accent',
                )}
              >
                <span className={cn('text-sm', selected ? 'font-semibold' : 'font-medium')}>
                  {roleName(role, i18n.language)}
                </span>
                <span className="text-xs text-muted-foreground">
                  {t(`access.kinds.${role.kind}`)}
                  {' · '}
                  {t('access.roles.members', { count: role.members })}
                </span>
              </button>
            </li>
          )
        })}
      </ul>
    </nav>
  )
}
