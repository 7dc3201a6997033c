import { useId, useState } from 'react'
import { useTranslation } from 'react-i18next'
import type { RoleKind } from '@/app/access/catalogue'
import { notify } from '@/app/components/notify'
import { Button } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '@/app/ui/dialog'
import { useRoleMutations } from '../queries'
import {
  copySources,
  EDITABLE_KINDS,
  roleName,
  roleNameErrors,
  ROLE_NAME_MAX,
  type EditableKind,
  type RoleNameErrors,
  type RoleRecord,
} from '../roles-model'

export type RoleDialogProps = {
  /** A new role, or renaming this one. */
  role: RoleRecord | null
  roles: readonly RoleRecord[]
  orgId: string | null
  onClose: () => void
  /** After a new role is saved: its id, so it can be selected. */
  onCreated: (id: string) => void
}

const fieldClass =
  'h-9 w-full rounded-md border border-input bg-background px-3 text-sm outline-none focus-visible:ring-2 focus-visible:ring-ring aria-invalid:border-destructive'

export function RoleDialog({ role, roles, orgId, onClose, onCreated }: RoleDialogProps) {
  const { t, i18n } = useTranslation()
  const { create, rename } = useRoleMutations()
  const [names, setNames] = useState({ name_en: role?.name_en ?? '', name_ar: role?.name_ar ?? '' })
  const [kind, setKind] = useState<EditableKind>('teller')
  const [copyFrom, setCopyFrom] = useState('')
  const [errors, setErrors] = useState<RoleNameErrors>({})
  const saving = create.isPending || rename.isPending
  const sources = copySources(roles, kind)
  const kindId = useId()
  const startId = useId()

  async function handleSubmit(event: React.FormEvent) {
    event.preventDefault()
    const found = roleNameErrors(names)
    setErrors(found)
    if (found.name_en || found.name_ar) return
    const trimmed = { name_en: names.name_en.trim(), name_ar: names.name_ar.trim() }
    try {
      if (role) {
        await rename.mutateAsync({ id: role.id, data: trimmed })
        notify.success(t('access.roles.renamed'))
        onClose()
      } else {
        const created = await create.mutateAsync({
          data: { ...trimmed, kind, copy_from: copyFrom || null, ...(orgId ? { org_id: orgId } : {}) },
        })
        notify.success(t('access.roles.created'))
        onCreated((created as { id: string }).id)
      }
    } catch {
      // Shown once by the mutation cache.
    }
  }

  const title = role ? t('access.roles.dialog.renameTitle') : t('access.roles.dialog.newTitle')
  return (
    <Dialog open onOpenChange={(open) => (open ? undefined : onClose())}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription className="sr-only">{title}</DialogDescription>
        </DialogHeader>
        <form noValidate onSubmit={(e) => void handleSubmit(e)} className="flex flex-col gap-4">
          <NameField
            label={t('access.roles.dialog.nameEn')}
            dir="ltr"
            value={names.name_en}
            error={errors.name_en}
            onChange={(name_en) => setNames((n) => ({ ...n, name_en }))}
          />
          <NameField
            label={t('access.roles.dialog.nameAr')}
            dir="rtl"
            value={names.name_ar}
            error={errors.name_ar}
            onChange={(name_ar) => setNames((n) => ({ ...n, name_ar }))}
          />
          {role ? null : (
            <>
              <div className="flex flex-col gap-1.5">
                <label htmlFor={kindId} className="text-sm font-medium">
                  {t('access.roles.dialog.worksLike')}
                </label>
                <select
                  id={kindId}
                  className={fieldClass}
                  value={kind}
                  onChange={(e) => {
                    setKind(e.target.value as EditableKind)
                    setCopyFrom('')
                  }}
                >
                  {EDITABLE_KINDS.map((k) => (
                    <option key={k} value={k}>
                      {t(`access.kinds.${k}` satisfies `access.kinds.${RoleKind}`)}
                    </option>
                  ))}
                </select>
              </div>
              <div className="flex flex-col gap-1.5">
                <label htmlFor={startId} className="text-sm font-medium">
                  {t('access.roles.dialog.startFrom')}
                </label>
                <select
                  id={startId}
                  className={fieldClass}
                  value={copyFrom}
                  onChange={(e) => setCopyFrom(e.target.value)}
                >
                  <option value="">{t('access.roles.dialog.usualDefaults')}</option>
                  {sources.map((r) => (
                    <option key={r.id} value={r.id}>
                      {roleName(r, i18n.language)}
                    </option>
                  ))}
                </select>
              </div>
            </>
          )}
          <div className="flex justify-end gap-2">
            <Button type="button" variant="ghost" onClick={onClose}>
              {t('common.cancel')}
            </Button>
            <Button type="submit" disabled={saving}>
              {t('access.roles.dialog.save')}
            </Button>
          </div>
        </form>
      </DialogContent>
    </Dialog>
  )
}

type NameFieldProps = {
  label: string
  dir: 'ltr' | 'rtl'
  value: string
  error: string | undefined
  onChange: (value: string) => void
}

function NameField({ label, dir, value, error, onChange }: NameFieldProps) {
  const { t } = useTranslation()
  const id = useId()
  return (
    <div className="flex flex-col gap-1.5">
      <label htmlFor={id} className="text-sm font-medium">
        {label}
      </label>
      <input
        id={id}
        dir={dir}
        lang={dir === 'rtl' ? 'ar' : 'en'}
        autoComplete="off"
        className={cn(fieldClass)}
        value={value}
        onChange={(e) => onChange(e.target.value)}
        aria-invalid={error ? true : undefined}
        aria-describedby={error ? `${id}-error` : undefined}
      />
      {error ? (
        <p id={`${id}-error`} className="text-xs text-destructive">
          {t(error, { max: ROLE_NAME_MAX })}
        </p>
      ) : null}
    </div>
  )
}
