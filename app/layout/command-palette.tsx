import * as DialogPrimitive from '@radix-ui/react-dialog'
import { useNavigate, useSearch } from '@tanstack/react-router'
import { Command } from 'cmdk'
import { SearchIcon, type LucideIcon } from 'lucide-react'
import { useEffect, useMemo, useState } from 'react'
import { useTranslation } from 'react-i18next'
import { scopeOf } from '@/app/routes/scope-search'
import { useFocusReturn } from '@/app/ui/focus-return'
import { leavesOf } from './nav-rules'
import { rankPalette, type PaletteEntry } from './palette-rank'
import { useVisibleNavigation, useVisiblePaletteExtras } from './use-navigation'

type CommandPaletteProps = { open: boolean; onOpenChange: (open: boolean) => void }

/** Toggles the palette on Ctrl+K (Cmd+K on a Mac). */
export function usePaletteShortcut(toggle: () => void) {
  useEffect(() => {
    function onKeyDown(event: KeyboardEvent) {
      if (event.key.toLowerCase() === 'k' && (event.ctrlKey || event.metaKey) && !event.altKey) {
        event.preventDefault()
        toggle()
      }
    }
    window.addEventListener('keydown', onKeyDown)
    return () => window.removeEventListener('keydown', onKeyDown)
  }, [toggle])
}

/** Jump to any page the user may open, by label or by path. */
export function CommandPalette({ open, onOpenChange }: CommandPaletteProps) {
  return (
    <DialogPrimitive.Root open={open} onOpenChange={onOpenChange}>
      <DialogPrimitive.Portal>
        <DialogPrimitive.Overlay className="fixed inset-0 z-50 bg-black/50" />
        {open ? <PaletteContent onOpenChange={onOpenChange} /> : null}
      </DialogPrimitive.Portal>
    </DialogPrimitive.Root>
  )
}

type Listed = PaletteEntry & { group: string; icon: LucideIcon }

function PaletteContent({ onOpenChange }: { onOpenChange: (open: boolean) => void }) {
  const { t } = useTranslation()
  const groups = useVisibleNavigation()
  const extras = useVisiblePaletteExtras()
  const navigate = useNavigate()
  const search = useSearch({ strict: false }) as Record<string, unknown>
  const [query, setQuery] = useState('')
  const returnFocus = useFocusReturn()

  // The extra pages join their group of the sidebar (or follow as a group of their own).
  const sections = useMemo(() => {
    const merged = groups.map((g) => ({ key: g.key, heading: t(g.labelKey, g.label), leaves: leavesOf([g]) }))
    for (const extra of extras) {
      const same = merged.find((g) => g.key === extra.key)
      if (same) same.leaves = [...same.leaves, ...leavesOf([extra])]
      else merged.push({ key: extra.key, heading: t(extra.labelKey, extra.label), leaves: leavesOf([extra]) })
    }
    const seen = new Set<string>()
    return merged.map((g) => ({
      ...g,
      entries: g.leaves
        .filter((leaf) => !seen.has(leaf.to) && Boolean(seen.add(leaf.to)))
        .map((leaf): Listed => ({
          to: leaf.to,
          label: t(leaf.labelKey, leaf.label),
          english: leaf.label,
          group: g.heading,
          icon: leaf.icon,
        })),
    }))
  }, [groups, extras, t])
  const listed = useMemo(() => sections.flatMap((g) => g.entries), [sections])

  function handleSelect(to: string) {
    onOpenChange(false)
    void navigate({ to, search: scopeOf(search) })
  }

  const item = (entry: Listed) => {
    const Icon = entry.icon
    return (
      <Command.Item
        key={entry.to}
        value={entry.to}
        onSelect={() => handleSelect(entry.to)}
        className="flex cursor-default items-center gap-2 rounded-sm px-2 py-2 text-sm data-[selected=true]:bg-accent [&_svg]:size-4"
      >
        <Icon aria-hidden className="text-muted-foreground" />
        <span className="flex-1">{entry.label}</span>
        {/* The path helps the eye; a listener hears the label alone. */}
        <span aria-hidden className="text-xs text-muted-foreground" dir="ltr">
          {entry.to}
        </span>
      </Command.Item>
    )
  }

  // While a query is typed, the best matches come first whatever their group; otherwise the groups in order.
  const typed = query.trim() !== ''
  const ranked = typed ? rankPalette(listed, query) : []
  return (
    <DialogPrimitive.Content
      aria-describedby={undefined}
      onCloseAutoFocus={returnFocus}
      className="fixed start-1/2 top-[15vh] z-50 w-[calc(100%-2rem)] max-w-xl overflow-hidden rounded-lg border border-border bg-popover text-popover-foreground shadow-xl ltr:-translate-x-1/2 rtl:translate-x-1/2"
    >
      <DialogPrimitive.Title className="sr-only">
        {t('layout.palette.hint', 'Jump to any page')}
      </DialogPrimitive.Title>
      <Command label={t('layout.palette.hint', 'Jump to any page')} loop shouldFilter={false}>
        <div className="flex items-center gap-2 border-b border-border px-3">
          <SearchIcon className="size-4 shrink-0 text-muted-foreground" aria-hidden />
          <Command.Input
            autoFocus
            value={query}
            onValueChange={setQuery}
            placeholder={t('layout.palette.search', 'Search…')}
            className="h-11 w-full bg-transparent text-sm outline-none placeholder:text-muted-foreground"
          />
        </div>
        <Command.List className="max-h-80 overflow-y-auto p-1">
          <Command.Empty role="status" className="py-6 text-center text-sm text-muted-foreground">
            {t('layout.palette.empty', 'No results found')}
          </Command.Empty>
          {typed
            ? ranked.map(item)
            : sections.map((section) => (
                <Command.Group
                  key={section.key}
                  heading={section.heading}
                  className="[&_[cmdk-group-heading]]:px-2 [&_[cmdk-group-heading]]:py-1.5 [&_[cmdk-group-heading]]:text-xs [&_[cmdk-group-heading]]:text-muted-foreground"
                >
                  {section.entries.map(item)}
                </Command.Group>
              ))}
        </Command.List>
      </Command>
    </DialogPrimitive.Content>
  )
}
