import { Link, useNavigate } from '@tanstack/react-router'
import { LogInIcon, LogOutIcon } from 'lucide-react'
import { useTranslation } from 'react-i18next'
import { signOut, useCurrentUser } from '@/app/session/current-user'
import { Button } from '@/app/ui/button'
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from '@/app/ui/dropdown-menu'

export function initialsOf(name: string): string {
  return name
    .trim()
    .split(/\s+/)
    .slice(0, 2)
    .map((w) => w.charAt(0).toUpperCase())
    .join('')
}

export function AccountMenu() {
  const { t } = useTranslation()
  const user = useCurrentUser()
  const navigate = useNavigate()

  if (!user) {
    return (
      <Button variant="outline" size="sm" asChild>
        <Link to="/login">
          <LogInIcon aria-hidden className="rtl:-scale-x-100" />
          {t('layout.account.signIn', 'Sign in')}
        </Link>
      </Button>
    )
  }

  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button
          variant="ghost"
          size="icon"
          aria-label={t('layout.account.menu', 'Account')}
          className="rounded-full"
        >
          <span className="flex size-8 items-center justify-center rounded-full bg-primary text-xs font-semibold text-primary-foreground">
            {initialsOf(user.name)}
          </span>
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end" className="min-w-56">
        <DropdownMenuLabel className="flex flex-col gap-0.5">
          <span className="font-medium">{user.name}</span>
          <span className="text-xs text-muted-foreground" dir="ltr">
            {user.email}
          </span>
          <span className="text-xs text-muted-foreground">{t(`roles.${user.role}`)}</span>
        </DropdownMenuLabel>
        <DropdownMenuSeparator />
        <DropdownMenuItem
          onSelect={() => {
            signOut()
            void navigate({ to: '/login' })
          }}
        >
          <LogOutIcon aria-hidden className="rtl:-scale-x-100" />
          {t('layout.account.signOut', 'Sign Out')}
        </DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  )
}
