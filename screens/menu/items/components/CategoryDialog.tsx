import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import type { MenuCategory } from '@/app/api/generated/model'
import { notify } from '@/app/components/notify'
import { RecordDialog } from '@/app/components/record-dialog'
import { Form, FormActions, FormField, SwitchField, useZodForm } from '@/app/ui/form'
import { categoryBody, categoryFormSchema, categoryValues, type CategoryFormValues } from '../menu-forms'
import { useMenuDialogMutations } from '../queries'

export type CategoryDialogProps = {
  orgId: string
  /** Absent when creating. */
  category: MenuCategory | undefined
  onClose: () => void
  /** Given the category just created or saved. */
  onSaved?: (category: MenuCategory) => void
}

export function CategoryDialog({ orgId, category, onClose, onSaved }: CategoryDialogProps) {
  const { t } = useTranslation()
  return (
    <RecordDialog
      title={t(category ? 'menu.categoryForm.editTitle' : 'menu.categoryForm.newTitle')}
      className="sm:max-w-md"
      onClose={onClose}
    >
      {() => <CategoryForm orgId={orgId} original={category} onDone={onClose} onSaved={onSaved} />}
    </RecordDialog>
  )
}

function CategoryForm({
  orgId,
  original,
  onDone,
  onSaved,
}: {
  orgId: string
  original: MenuCategory | undefined
  onDone: () => void
  onSaved?: (category: MenuCategory) => void
}) {
  const { t } = useTranslation()
  const form = useZodForm(categoryFormSchema, categoryValues(original))
  const [createKey] = useState(() => crypto.randomUUID())
  const m = useMenuDialogMutations(createKey)

  async function save(values: CategoryFormValues) {
    const body = categoryBody(values)
    const stored = original
      ? await m.updateCategory.mutateAsync({ id: original.id, data: body })
      : await m.createCategory.mutateAsync({ data: { org_id: orgId, ...body } })
    notify.success(t('menu.saved'))
    onSaved?.(stored)
    onDone()
  }

  return (
    <Form form={form} onSubmit={save}>
      <p className="text-sm text-muted-foreground">{t('menu.categoryForm.description')}</p>
      <FormField<CategoryFormValues> name="name" label={t('menu.form.name')} autoFocus />
      <FormField<CategoryFormValues> name="name_ar" label={t('menu.form.nameAr')} dir="rtl" lang="ar" />
      <SwitchField<CategoryFormValues> name="is_active" label={t('menu.active')} />
      <FormActions saving={form.formState.isSubmitting} onCancel={onDone} />
    </Form>
  )
}
