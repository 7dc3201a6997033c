import { useRouterState } from '@tanstack/react-router'
import { CheckIcon, ChevronsUpDownIcon, StoreIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { useLocalName } from '@/app/i18n/bilingual-name'
import { branchOptions, type ScopeBranch } from '@/app/scope/branch-rules'
import { useScopeBranches } from '@/app/scope/scope-data'
import { useScope } from '@/app/scope/use-scope'
import { Button } from '@/app/ui/button'
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from '@/app/ui/dropdown-menu'

export function BranchPicker() {
  const { t } = useTranslation()
  const scope = useScope()
  const nameOf = useLocalName()
  const pathname = useRouterState({ select: (s) => s.location.pathname })
  const { data, isLoading } = useScopeBranches()
  const { branches, warehouses } = branchOptions(data ?? [], pathname)
  const selected = [...branches, ...warehouses].find((b) => b.id === scope.branchId)
  const label = isLoading
    ? t('scope.loading', 'Loading…')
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
          className="max-w-56 justify-between"
          aria-label={t('scope.branch', 'Branch')}
        >
          <StoreIcon aria-hidden />
          <span className="truncate">{label}</span>
          <ChevronsUpDownIcon aria-hidden className="opacity-50" />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="start" className="max-h-80 overflow-y-auto">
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
