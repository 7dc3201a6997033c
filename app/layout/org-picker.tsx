import { useNavigate } from '@tanstack/react-router'
import { Command } from 'cmdk'
import { Building2Icon, CheckIcon, ChevronsUpDownIcon } from 'lucide-react'
import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import { useLocalName } from '@/app/i18n/bilingual-name'
import { preferences, usePreferences } from '@/app/preferences/app-preferences'
import { useOrganisations } from '@/app/scope/scope-data'
import { Button } from '@/app/ui/button'
import { Popover, PopoverContent, PopoverTrigger } from '@/app/ui/popover'

/** Platform administrators choose the organisation they work in. */
export function OrgPicker() {
  const { t } = useTranslation()
  const [open, setOpen] = useState(false)
  const selectedOrgId = usePreferences((p) => p.selectedOrgId)
  const navigate = useNavigate()
  const { data } = useOrganisations(true)
  const nameOf = useLocalName()
  const orgs = [...(data ?? [])].sort((a, b) => nameOf(a).localeCompare(nameOf(b)))
  const selected = orgs.find((o) => o.id === selectedOrgId)

  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button variant="outline" size="sm" className="max-w-56 justify-between">
          <Building2Icon aria-hidden />
          <span className="truncate">
            {selected ? nameOf(selected) : t('scope.selectShop', 'Select a shop')}
          </span>
          <ChevronsUpDownIcon aria-hidden className="opacity-50" />
        </Button>
      </PopoverTrigger>
      <PopoverContent align="start" className="w-64 p-0" aria-label={t('scope.selectShop', 'Select a shop')}>
        <Command label={t('scope.selectShop', 'Select a shop')}>
          <Command.Input
            placeholder={t('scope.searchShops', 'Search shops…')}
            className="h-10 w-full border-b border-border bg-transparent px-3 text-sm outline-none"
          />
          <Command.List className="max-h-72 overflow-y-auto p-1">
            <Command.Empty className="py-4 text-center text-sm text-muted-foreground">
              {t('scope.noShops', 'No shops found')}
            </Command.Empty>
            {orgs.map((org) => (
              <Command.Item
                key={org.id}
                value={`${nameOf(org)} ${org.id}`}
                keywords={[org.name, ...(org.slug ? [org.slug] : [])]}
                onSelect={() => {
                  preferences.setSelectedOrg(org.id, org.logo_url ?? null)
                  void navigate({
                    to: '.',
                    search: (prev: Record<string, unknown>) => ({ ...prev, branchId: undefined }),
                    replace: true,
                  })
                  setOpen(false)
                }}
                className="flex items-center gap-2 rounded-sm px-2 py-1.5 text-sm data-[selected=true]:bg-accent [&_svg]:size-4"
              >
                <CheckIcon aria-hidden className={org.id === selectedOrgId ? 'opacity-100' : 'opacity-0'} />
                <span className="flex-1 truncate">{nameOf(org)}</span>
                {org.is_active === false && (
                  <span className="rounded bg-muted px-1.5 text-xs text-muted-foreground">
                    {t('scope.inactive', 'Inactive')}
                  </span>
                )}
              </Command.Item>
            ))}
          </Command.List>
        </Command>
      </PopoverContent>
    </Popover>
  )
}
