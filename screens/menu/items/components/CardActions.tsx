import { EllipsisIcon, type LucideIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { Button } from '@/app/ui/button'
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from '@/app/ui/dropdown-menu'

export type CardAction = {
  label: string
  icon: LucideIcon
  onSelect: () => void
  /** Set apart at the end, in the destructive colour. */
  destructive?: boolean
}

/** A card's menu of actions, named after the card; nothing at all when the person may do none of them. */
export function CardActions({ name, actions }: { name: string; actions: readonly (CardAction | false)[] }) {
  const { t } = useTranslation()
  const shown = actions.filter((a): a is CardAction => a !== false)
  if (shown.length === 0) return null
  const plain = shown.filter((a) => !a.destructive)
  const destructive = shown.filter((a) => a.destructive)
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button variant="ghost" size="icon" className="shrink-0" aria-label={t('menu.actionsFor', { name })}>
          <EllipsisIcon aria-hidden />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        {plain.map((a) => (
          <DropdownMenuItem key={a.label} onSelect={a.onSelect}>
            <a.icon aria-hidden />
            {a.label}
          </DropdownMenuItem>
        ))}
        {destructive.length && plain.length ? <DropdownMenuSeparator /> : null}
        {destructive.map((a) => (
          <DropdownMenuItem
            key={a.label}
            className="text-destructive data-[highlighted]:text-destructive"
            onSelect={a.onSelect}
          >
            <a.icon aria-hidden />
            {a.label}
          </DropdownMenuItem>
        ))}
      </DropdownMenuContent>
    </DropdownMenu>
  )
}
