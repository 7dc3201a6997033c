import * as DialogPrimitive from '@radix-ui/react-dialog'
import { useNavigate, useSearch } from '@tanstack/react-router'
import { Command } from 'cmdk'
import { SearchIcon } from 'lucide-react'
import { useEffect } from 'react'
import { useTranslation } from 'react-i18next'
import { scopeOf } from '@/app/routes/scope-search'
import { useVisibleNavigation } from './use-navigation'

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
  const { t } = useTranslation()
  const groups = useVisibleNavigation()
  const navigate = useNavigate()
  const search = useSearch({ strict: false }) as Record<string, unknown>

  function handleSelect(to: string) {
    onOpenChange(false)
    void navigate({ to, search: scopeOf(search) })
  }

  return (
    <DialogPrimitive.Root open={open} onOpenChange={onOpenChange}>
      <DialogPrimitive.Portal>
        <DialogPrimitive.Overlay className="fixed inset-0 z-50 bg-black/50" />
        <DialogPrimitive.Content
          aria-describedby={undefined}
          className="fixed start-1/2 top-[15vh] z-50 w-[calc(100%-2rem)] max-w-xl overflow-hidden rounded-lg border border-border bg-popover text-popover-foreground shadow-xl ltr:-translate-x-1/2 rtl:translate-x-1/2"
        >
          <DialogPrimitive.Title className="sr-only">
            {t('layout.palette.hint', 'Jump to any page')}
          </DialogPrimitive.Title>
          <Command label={t('layout.palette.hint', 'Jump to any page')} loop>
            <div className="flex items-center gap-2 border-b border-border px-3">
              <SearchIcon className="size-4 shrink-0 text-muted-foreground" aria-hidden />
              <Command.Input
                autoFocus
                placeholder={t('layout.palette.search', 'Search…')}
                className="h-11 w-full bg-transparent text-sm outline-none placeholder:text-muted-foreground"
              />
            </div>
            <Command.List className="max-h-80 overflow-y-auto p-1">
              <Command.Empty className="py-6 text-center text-sm text-muted-foreground">
                {t('layout.palette.empty', 'No results found')}
              </Command.Empty>
              {groups.map((group) => (
                <Command.Group
                  key={group.key}
                  heading={t(group.labelKey, group.label)}
                  className="[&_[cmdk-group-heading]]:px-2 [&_[cmdk-group-heading]]:py-1.5 [&_[cmdk-group-heading]]:text-xs [&_[cmdk-group-heading]]:text-muted-foreground"
                >
                  {group.entries
                    .flatMap((e) => (e.kind === 'leaf' ? [e] : e.leaves))
                    .map((leaf) => {
                      const label = t(leaf.labelKey, leaf.label)
                      const Icon = leaf.icon
                      return (
                        <Command.Item
                          key={leaf.to}
                          // The value already carries the label and the path; repeating either in the keywords
                          // doubles its letters for the fuzzy score, so "zzzz" would find "/zerind". The English
                          // label is a keyword only where the shown label differs from it.
                          value={`${label} ${leaf.to}`}
                          keywords={label === leaf.label ? [] : [leaf.label]}
                          onSelect={() => handleSelect(leaf.to)}
                          className="flex cursor-default items-center gap-2 rounded-sm px-2 py-2 text-sm data-[selected=true]:bg-accent [&_svg]:size-4"
                        >
                          <Icon aria-hidden className="text-muted-foreground" />
                          <span className="flex-1">{label}</span>
                          <span className="text-xs text-muted-foreground" dir="ltr">
                            {leaf.to}
                          </span>
                        </Command.Item>
                      )
                    })}
                </Command.Group>
              ))}
            </Command.List>
          </Command>
        </DialogPrimitive.Content>
      </DialogPrimitive.Portal>
    </DialogPrimitive.Root>
  )
}
