import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import type { AddonItem, ModifierGroup } from '@/app/api/generated/model'
import { notify } from '@/app/components/notify'
import { RecordDialog } from '@/app/components/record-dialog'
import { useLocalName } from '@/app/i18n/bilingual-name'
import { Form, FormActions, FormField, SelectField, SwitchField, useZodForm } from '@/app/ui/form'
import { addonBody, addonFormSchema, addonValues, type AddonFormValues } from '../menu-forms'
import { useMenuDialogMutations } from '../queries'

export type AddonDialogProps = {
  /** Absent when creating. */
  addon: AddonItem | undefined
  /** The choice groups that stand for add-on groups. */
  groups: readonly ModifierGroup[]
  onClose: () => void
}

export function AddonDialog({ addon, groups, onClose }: AddonDialogProps) {
  const { t } = useTranslation()
  return (
    <RecordDialog
      title={t(addon ? 'menu.addon.editTitle' : 'menu.addon.newTitle')}
      className="sm:max-w-md"
      onClose={onClose}
    >
      {() => <AddonForm original={addon} groups={groups} onDone={onClose} />}
    </RecordDialog>
  )
}

function AddonForm({
  original,
  groups,
  onDone,
}: {
  original: AddonItem | undefined
  groups: readonly ModifierGroup[]
  onDone: () => void
}) {
  const { t } = useTranslation()
  const localName = useLocalName()
  const form = useZodForm(addonFormSchema, addonValues(original, groups.length === 1 ? groups[0]!.id : ''))
  const [createKey] = useState(() => crypto.randomUUID())
  const m = useMenuDialogMutations(createKey)

  async function save(values: AddonFormValues) {
    const body = addonBody(values)
    if (original) await m.updateAddon.mutateAsync({ id: original.id, data: body })
    else await m.createAddon.mutateAsync({ groupId: values.group_id, data: body })
    notify.success(t('menu.saved'))
    onDone()
  }

  return (
    <Form form={form} onSubmit={save}>
      <p className="text-sm text-muted-foreground">{t('menu.addon.description')}</p>
      <FormField<AddonFormValues> name="name" label={t('menu.form.name')} autoFocus />
      <FormField<AddonFormValues> name="name_ar" label={t('menu.form.nameAr')} dir="rtl" lang="ar" />
      <div className="flex flex-col gap-1">
        <SelectField<AddonFormValues>
          name="group_id"
          label={t('menu.addon.group')}
          placeholder={t('menu.addon.chooseGroup')}
          disabled={original !== undefined}
          options={groups.map((g) => ({ value: g.id, label: localName(g) }))}
        />
        {original ? <p className="text-xs text-muted-foreground">{t('menu.addon.groupFixed')}</p> : null}
      </div>
      <FormField<AddonFormValues> name="price" label={t('menu.addon.defaultPrice')} inputMode="decimal" ltr />
      <SwitchField<AddonFormValues> name="is_active" label={t('menu.active')} />
      <FormActions saving={form.formState.isSubmitting} onCancel={onDone} />
    </Form>
  )
}
