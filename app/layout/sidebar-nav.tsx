import * as Collapsible from '@radix-ui/react-collapsible'
import { Link } from '@tanstack/react-router'
import { ChevronDownIcon } from 'lucide-react'
import { useEffect, useRef, useState } from 'react'
import { useTranslation } from 'react-i18next'
import { scopeOf } from '@/app/routes/scope-search'
import { cn } from '@/app/ui/cn'
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuTrigger,
} from '@/app/ui/dropdown-menu'
import { Hint } from '@/app/ui/tooltip'
import type { NavFolder, NavGroup, NavLeaf } from './navigation'
import { activeLeafPath, foldGroup, isUnder, leavesOf } from './nav-rules'

type SidebarNavProps = {
  groups: readonly NavGroup[]
  pathname: string
  /** Icons only (the folded wide sidebar). */
  iconsOnly: boolean
  onNavigate?: () => void
}

const keepScope = (prev: Record<string, unknown>) => scopeOf(prev)

const itemClass =
  'flex h-9 w-full items-center gap-3 rounded-md px-2.5 text-sm text-sidebar-foreground/80 outline-none hover:bg-sidebar-accent hover:text-sidebar-foreground focus-visible:ring-2 focus-visible:ring-ring data-[active=true]:bg-sidebar-accent data-[active=true]:font-medium data-[active=true]:text-sidebar-foreground [&_svg]:size-4 [&_svg]:shrink-0'

export function SidebarNav({ groups, pathname, iconsOnly, onNavigate }: SidebarNavProps) {
  const activePath = activeLeafPath(
    leavesOf(groups).map((l) => l.to),
    pathname,
  )
  const container = useRef<HTMLElement>(null)

  // After each navigation, bring the active entry into view.
  useEffect(() => {
    container.current?.querySelector('[data-active="true"]')?.scrollIntoView?.({ block: 'nearest' })
  }, [pathname])

  return (
    <nav ref={container} className="flex flex-1 flex-col gap-4 overflow-y-auto px-2 py-3">
      {groups.map((group) => (
        <NavGroupSection
          key={group.key}
          group={group}
          pathname={pathname}
          activePath={activePath}
          iconsOnly={iconsOnly}
          onNavigate={onNavigate}
        />
      ))}
    </nav>
  )
}

type SectionProps = {
  group: NavGroup
  pathname: string
  activePath: string | null
  iconsOnly: boolean
  onNavigate?: () => void
}

function NavGroupSection({ group, pathname, activePath, iconsOnly, onNavigate }: SectionProps) {
  const { t } = useTranslation()
  const [unfolded, setUnfolded] = useState(false)
  const { shown, hiddenCount } = foldGroup(group.entries, pathname, unfolded || iconsOnly)
  return (
    <section aria-label={t(group.labelKey, group.label)} className="flex flex-col gap-0.5">
      {!iconsOnly && (
        <h2 className="px-2.5 pb-1 text-xs font-medium tracking-wide text-muted-foreground uppercase">
          {t(group.labelKey, group.label)}
        </h2>
      )}
      {shown.map((entry) =>
        entry.kind === 'leaf' ? (
          <NavLeafLink
            key={entry.to}
            leaf={entry}
            active={entry.to === activePath}
            iconsOnly={iconsOnly}
            onNavigate={onNavigate}
          />
        ) : (
          <NavFolderItem
            key={entry.base}
            folder={entry}
            pathname={pathname}
            activePath={activePath}
            iconsOnly={iconsOnly}
            onNavigate={onNavigate}
          />
        ),
      )}
      {!iconsOnly && (hiddenCount > 0 || unfolded) && (
        <button
          type="button"
          className="px-2.5 py-1 text-start text-xs text-muted-foreground hover:text-foreground"
          aria-expanded={unfolded}
          onClick={() => setUnfolded((u) => !u)}
        >
          {hiddenCount > 0
            ? t('layout.sidebar.more', { count: hiddenCount, defaultValue: '{{count}} more' })
            : t('layout.sidebar.showLess', 'Show less')}
        </button>
      )}
    </section>
  )
}

type LeafProps = {
  leaf: NavLeaf
  active: boolean
  iconsOnly: boolean
  nested?: boolean
  onNavigate?: () => void
}

function NavLeafLink({ leaf, active, iconsOnly, nested, onNavigate }: LeafProps) {
  const { t, i18n } = useTranslation()
  const label = t(leaf.labelKey, leaf.label)
  const Icon = leaf.icon
  return (
    <Hint label={label} side={i18n.dir() === 'rtl' ? 'left' : 'right'} disabled={!iconsOnly}>
      <Link
        to={leaf.to}
        search={keepScope}
        preload="intent"
        data-active={active}
        aria-current={active ? 'page' : undefined}
        aria-label={iconsOnly ? label : undefined}
        onClick={onNavigate}
        className={cn(itemClass, nested && 'h-8 ps-9', iconsOnly && 'justify-center px-0')}
      >
        {!nested && <Icon aria-hidden />}
        {!iconsOnly && <span className="truncate">{label}</span>}
      </Link>
    </Hint>
  )
}

type FolderProps = {
  folder: NavFolder
  pathname: string
  activePath: string | null
  iconsOnly: boolean
  onNavigate?: () => void
}

function NavFolderItem({ folder, pathname, activePath, iconsOnly, onNavigate }: FolderProps) {
  const { t } = useTranslation()
  const label = t(folder.labelKey, folder.label)
  const Icon = folder.icon
  const containsActive = folder.leaves.some((l) => l.to === activePath)

  if (iconsOnly) {
    // Folded sidebar: the folder's leaves open as a menu beside its icon.
    return (
      <DropdownMenu>
        <DropdownMenuTrigger
          aria-label={label}
          data-active={containsActive}
          className={cn(itemClass, 'justify-center px-0')}
        >
          <Icon aria-hidden />
        </DropdownMenuTrigger>
        <DropdownMenuContent side="right" align="start">
          <DropdownMenuLabel className="text-xs text-muted-foreground">{label}</DropdownMenuLabel>
          {folder.leaves.map((leaf) => (
            <DropdownMenuItem key={leaf.to} asChild data-active={leaf.to === activePath}>
              <Link to={leaf.to} search={keepScope} preload="intent" onClick={onNavigate}>
                {t(leaf.labelKey, leaf.label)}
              </Link>
            </DropdownMenuItem>
          ))}
        </DropdownMenuContent>
      </DropdownMenu>
    )
  }

  return (
    <Collapsible.Root defaultOpen={isUnder(pathname, folder.base)} className="group/folder">
      <Collapsible.Trigger className={itemClass}>
        <Icon aria-hidden />
        <span className="flex-1 truncate text-start">{label}</span>
        <ChevronDownIcon
          aria-hidden
          className="transition-transform group-data-[state=closed]/folder:-rotate-90 rtl:group-data-[state=closed]/folder:rotate-90"
        />
      </Collapsible.Trigger>
      <Collapsible.Content className="flex flex-col gap-0.5 pt-0.5">
        {folder.leaves.map((leaf) => (
          <NavLeafLink
            key={leaf.to}
            leaf={leaf}
            nested
            active={leaf.to === activePath}
            iconsOnly={false}
            onNavigate={onNavigate}
          />
        ))}
      </Collapsible.Content>
    </Collapsible.Root>
  )
}
