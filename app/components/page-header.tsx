import { Link, useSearch } from '@tanstack/react-router'
import { ArrowLeftIcon } from 'lucide-react'
import type { ReactNode } from 'react'
import { useTranslation } from 'react-i18next'
import { scopeOf } from '@/app/routes/scope-search'
import { cn } from '@/app/ui/cn'

export type PageHeaderTab = { value: string; label: ReactNode }

export type PageHeaderProps = {
  title: ReactNode
  subtitle?: ReactNode
  actions?: ReactNode
  /** A back link; the scope's search parameters (branch, period) go with it. */
  backTo?: string
  backLabel?: ReactNode
  tabs?: readonly PageHeaderTab[]
  activeTab?: string
  onTabChange?: (value: string) => void
  className?: string
}

export function PageHeader({
  title,
  subtitle,
  actions,
  backTo,
  backLabel,
  tabs,
  activeTab,
  onTabChange,
  className,
}: PageHeaderProps) {
  const { t } = useTranslation()
  const search = useSearch({ strict: false }) as Record<string, unknown>
  return (
    <header data-slot="page-header" className={cn('mb-6 flex flex-col gap-4', className)}>
      {backTo && (
        <Link
          to={backTo}
          search={scopeOf(search)}
          className="inline-flex w-fit items-center gap-1 text-sm text-muted-foreground hover:text-foreground"
        >
          <ArrowLeftIcon className="size-4 rtl:-scale-x-100" aria-hidden />
          {backLabel ?? t('common.back', 'Back')}
        </Link>
      )}
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div className="min-w-0">
          <h1 tabIndex={-1} className="text-2xl font-semibold tracking-tight outline-none">
            {title}
          </h1>
          {subtitle && <p className="mt-1 text-sm text-muted-foreground">{subtitle}</p>}
        </div>
        {actions && <div className="flex flex-wrap items-center gap-2">{actions}</div>}
      </div>
      {tabs && tabs.length > 0 && (
        <div role="tablist" className="flex gap-1 overflow-x-auto border-b border-border">
          {tabs.map((tab) => (
            <button
              key={tab.value}
              type="button"
              role="tab"
              aria-selected={tab.value === activeTab}
              onClick={() => onTabChange?.(tab.value)}
              className={cn(
                '-mb-px border-b-2 px-3 py-2 text-sm whitespace-nowrap',
                tab.value === activeTab
                  ? 'border-primary font-medium text-foreground'
                  : 'border-transparent text-muted-foreground hover:text-foreground',
              )}
            >
              {tab.label}
            </button>
          ))}
        </div>
      )}
    </header>
  )
}
