import { useTranslation } from 'react-i18next'
import { z } from 'zod'
import type { RoleKind } from '@/app/access/catalogue'
import { notify } from '@/app/components/notify'
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '@/app/ui/dialog'
import { Form, FormActions, FormField, NO_CHOICE, SelectField, useZodForm } from '@/app/ui/form'
import { useWatch } from 'react-hook-form'
import { useRoleMutations } from '../queries'
import {
  copySources,
  EDITABLE_KINDS,
  roleName,
  roleNameErrors,
  ROLE_NAME_MAX,
  type EditableKind,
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

type RoleFormValues = {
  name_en: string
  name_ar: string
  kind: EditableKind
  /** A role of the same kind to copy, or `NO_CHOICE` for the kind's usual defaults. */
  copy_from: string
}

const roleFormSchema = z.custom<RoleFormValues>().superRefine((values, ctx) => {
  for (const [field, message] of Object.entries(roleNameErrors(values)))
    ctx.addIssue({ code: 'custom', path: [field], message })
})

export function RoleDialog({ role, roles, orgId, onClose, onCreated }: RoleDialogProps) {
  const { t } = useTranslation()
  const { create, rename } = useRoleMutations()
  const form = useZodForm<RoleFormValues>(roleFormSchema, {
    name_en: role?.name_en ?? '',
    name_ar: role?.name_ar ?? '',
    kind: 'teller',
    copy_from: NO_CHOICE,
  })

  // A refusal throws on to the form: it keeps what was typed and marks the field the service names.
  async function save(values: RoleFormValues) {
    const names = { name_en: values.name_en.trim(), name_ar: values.name_ar.trim() }
    if (role) {
      await rename.mutateAsync({ id: role.id, data: names })
      notify.success(t('access.roles.renamed'))
      onClose()
    } else {
      const copy_from = values.copy_from === NO_CHOICE ? null : values.copy_from
      const created = await create.mutateAsync({
        data: { ...names, kind: values.kind, copy_from, ...(orgId ? { org_id: orgId } : {}) },
      })
      notify.success(t('access.roles.created'))
      onCreated(created.id)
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
        <Form form={form} onSubmit={save}>
          <FormField<RoleFormValues>
            name="name_en"
            label={t('access.roles.dialog.nameEn')}
            dir="ltr"
            lang="en"
            autoComplete="off"
            errorValues={{ max: ROLE_NAME_MAX }}
          />
          <FormField<RoleFormValues>
            name="name_ar"
            label={t('access.roles.dialog.nameAr')}
            dir="rtl"
            lang="ar"
            autoComplete="off"
            errorValues={{ max: ROLE_NAME_MAX }}
          />
          {role ? null : (
            <KindFields roles={roles} onKindChange={() => form.setValue('copy_from', NO_CHOICE)} />
          )}
          <FormActions
            saving={form.formState.isSubmitting}
            onCancel={onClose}
            submitLabel={t('access.roles.dialog.save')}
          />
        </Form>
      </DialogContent>
    </Dialog>
  )
}

/** What a new role works like, and which role of that kind it starts from (changing the kind resets it). */
function KindFields({ roles, onKindChange }: { roles: readonly RoleRecord[]; onKindChange: () => void }) {
  const { t, i18n } = useTranslation()
  const kind = useWatch<RoleFormValues, 'kind'>({ name: 'kind' })
  return (
    <>
      <SelectField<RoleFormValues>
        name="kind"
        label={t('access.roles.dialog.worksLike')}
        onValueChange={onKindChange}
        options={EDITABLE_KINDS.map((k) => ({
          value: k,
          label: t(`access.kinds.${k}` satisfies `access.kinds.${RoleKind}`),
        }))}
      />
      <SelectField<RoleFormValues>
        name="copy_from"
        label={t('access.roles.dialog.startFrom')}
        options={[
          { value: NO_CHOICE, label: t('access.roles.dialog.usualDefaults') },
          ...copySources(roles, kind).map((r) => ({ value: r.id, label: roleName(r, i18n.language) })),
        ]}
      />
    </>
  )
}
