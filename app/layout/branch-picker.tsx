import { useRouterState } from '@tanstack/react-router'
import { CheckIcon, ChevronsUpDownIcon, RotateCwIcon, StoreIcon, TriangleAlertIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { useLocalName } from '@/app/i18n/bilingual-name'
import { branchOptions, type ScopeBranch } from '@/app/scope/branch-rules'
import { useScopeBranches } from '@/app/scope/scope-data'
import { useScope } from '@/app/scope/use-scope'
import { Button } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from '@/app/ui/dropdown-menu'
import { useIgnoredPickers } from './screen-scope'

export function BranchPicker() {
  const { t } = useTranslation()
  const scope = useScope()
  const nameOf = useLocalName()
  const pathname = useRouterState({ select: (s) => s.location.pathname })
  const { data, isLoading, isError, refetch } = useScopeBranches()
  const ignored = useIgnoredPickers().branch
  const { branches, warehouses } = branchOptions(data ?? [], pathname)
  const selected = [...branches, ...warehouses].find((b) => b.id === scope.branchId)
  // A failed read says so (the service may be down) instead of offering "All branches" alone; the
  // branches already read stay on offer.
  const failed = isError && !data
  const label = isLoading
    ? t('scope.loading', 'Loading…')
    : failed
      ? t('scope.branchesFailed', "Branches couldn't load")
      : selected
        ? nameOf(selected)
        : t('scope.allBranches', 'All branches')

  const item = (branch: ScopeBranch | null) => {
    const id = branch?.id ?? null
    return (
      <DropdownMenuItem key={id ?? 'all'} onSelect={() => scope.setBranch(id)}>
        <CheckIcon aria-hidden className={scope.branchId === id ? 'opacity-100' : 'opacity-0'} />
        {branch ? nameOf(branch) : t('scope.allBranches', 'All branches')}
      </DropdownMenuItem>
    )
  }

  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button
          variant="outline"
          size="sm"
          className={cn('max-w-56 justify-between', ignored && 'border-dashed text-muted-foreground')}
          aria-label={t('scope.branchNamed', { value: label })}
          aria-description={ignored ? t('scope.ignoredHere') : undefined}
          title={ignored ? t('scope.ignoredHere') : undefined}
          data-ignored={ignored || undefined}
        >
          {failed ? (
            <TriangleAlertIcon aria-hidden className="text-destructive" />
          ) : (
            <StoreIcon aria-hidden />
          )}
          <span className="truncate">{label}</span>
          <ChevronsUpDownIcon aria-hidden className="opacity-50" />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="start" className="max-h-80 overflow-y-auto">
        {failed ? (
          <>
            <DropdownMenuLabel role="alert" className="max-w-64 text-sm font-normal text-destructive">
              {t('scope.branchesFailedHint')}
            </DropdownMenuLabel>
            <DropdownMenuItem onSelect={() => void refetch()}>
              <RotateCwIcon aria-hidden />
              {t('common.retry', 'Retry')}
            </DropdownMenuItem>
            <DropdownMenuSeparator />
          </>
        ) : null}
        {item(null)}
        {branches.map(item)}
        {warehouses.length > 0 && (
          <>
            <DropdownMenuSeparator />
            <DropdownMenuLabel className="text-xs text-muted-foreground">
              {t('scope.warehouses', 'Warehouses')}
            </DropdownMenuLabel>
            {warehouses.map(item)}
          </>
        )}
      </DropdownMenuContent>
    </DropdownMenu>
  )
}
