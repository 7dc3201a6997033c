import { useRef, useState } from 'react'
import { useWatch } from 'react-hook-form'
import { useTranslation } from 'react-i18next'
import type { Branch, Ingredient, InventoryCategory, Supplier } from '@/app/api/generated/model'
import { notify } from '@/app/components/notify'
import { useLocalName } from '@/app/i18n/bilingual-name'
import {
  Form,
  FormActions,
  FormField,
  FormSection,
  SelectField,
  SwitchField,
  useZodForm,
} from '@/app/ui/form'
import {
  costTextInUnit,
  freshProgress,
  ingredientFormSchema,
  NEW_CATEGORY,
  NO_SUPPLIER,
  saveIngredient,
  unitChoices,
  type IngredientFormValues,
} from '../ingredient-form'
import { useIngredientMutations } from '../queries'

export type IngredientFormProps = {
  orgId: string
  initial: IngredientFormValues
  original: Ingredient | undefined
  categories: readonly InventoryCategory[]
  suppliers: readonly Supplier[]
  /** Active branches, for the reorder levels of a new ingredient. */
  branches: readonly Branch[]
  onDone: () => void
}

export function IngredientForm(props: IngredientFormProps) {
  const { orgId, initial, original, categories, suppliers, branches, onDone } = props
  const { t } = useTranslation()
  const form = useZodForm(ingredientFormSchema, initial)
  const [createKey] = useState(() => crypto.randomUUID())
  const m = useIngredientMutations(createKey)
  // What this dialog's saves have made so far: a failed save keeps it, and the next one goes on from there.
  const progress = useRef(freshProgress())

  async function save(values: IngredientFormValues) {
    try {
      await saveIngredient(
        values,
        original,
        branches.map((b) => b.id),
        progress.current,
        {
          createCategory: async (name) =>
            (await m.createCategory.mutateAsync({ org: orgId, data: { name } })).id,
          createIngredient: async (data) =>
            (await m.create.mutateAsync({ org: orgId, data: { ...data, name: data.name! } })).id,
          updateIngredient: (id, data) => m.update.mutateAsync({ org: orgId, ingredient: id, data }),
          setLevels: async (branch, ingredient, par_min, par_max) => {
            await m.setPar.mutateAsync({ branch, ingredient, data: { par_min, par_max } })
          },
        },
      )
      notify.success(t('inventory.saved'))
      onDone()
    } catch {
      // Shown once by the mutation cache; what was typed stays.
    }
  }

  const categoryOptions = [
    ...categories.map((c) => ({ value: c.id, label: c.name })),
    { value: NEW_CATEGORY, label: t('inventory.form.newCategory') },
  ]
  const supplierOptions = [
    { value: NO_SUPPLIER, label: t('inventory.form.noSupplier') },
    ...suppliers
      .filter((s) => s.is_active || s.id === original?.supplier_id)
      .map((s) => ({ value: s.id, label: s.name })),
  ]
  const units = unitChoices(original)

  return (
    <Form form={form} onSubmit={save}>
      <FormField<IngredientFormValues> name="name" label={t('inventory.form.name')} autoFocus />
      <div className="grid gap-4 sm:grid-cols-2">
        <SelectField<IngredientFormValues>
          name="category_id"
          label={t('inventory.form.category')}
          options={categoryOptions}
        />
        <NewCategoryField />
        <SelectField<IngredientFormValues>
          name="unit"
          label={t('inventory.form.unit')}
          options={units.map((u) => ({ value: u, label: t(`inventory.units.${u}`, { defaultValue: u }) }))}
          disabled={units.length < 2}
          onValueChange={(next, previous) =>
            form.setValue('cost', costTextInUnit(form.getValues('cost'), previous, next))
          }
        />
        <CostField />
        <SelectField<IngredientFormValues>
          name="supplier_id"
          label={t('inventory.form.supplier')}
          options={supplierOptions}
        />
      </div>
      <UnitChangeWarning original={original} />
      <details className="rounded-md border border-border p-3">
        <summary className="cursor-pointer text-sm font-medium">{t('inventory.form.advanced')}</summary>
        <div className="mt-3 grid gap-4 sm:grid-cols-2">
          <FormField<IngredientFormValues> name="description" label={t('inventory.form.description')} />
          <FormField<IngredientFormValues>
            name="pack_unit"
            label={t('inventory.form.packName')}
            hint={t('inventory.form.packNameHint')}
          />
          <FormField<IngredientFormValues>
            name="pack_size"
            label={t('inventory.form.packSize')}
            inputMode="decimal"
            ltr
          />
          <FormField<IngredientFormValues>
            name="yield_pct"
            label={t('inventory.form.yield')}
            inputMode="decimal"
            placeholder="100"
            ltr
          />
          <FormField<IngredientFormValues>
            name="density"
            label={t('inventory.form.density')}
            inputMode="decimal"
            ltr
          />
          {original ? (
            <SwitchField<IngredientFormValues> name="is_active" label={t('inventory.form.active')} />
          ) : null}
        </div>
      </details>
      {!original && branches.length > 0 ? <LevelsSection branches={branches} /> : null}
      <FormActions saving={form.formState.isSubmitting} onCancel={onDone} />
    </Form>
  )
}

function NewCategoryField() {
  const { t } = useTranslation()
  const category = useWatch<IngredientFormValues, 'category_id'>({ name: 'category_id' })
  if (category !== NEW_CATEGORY) return null
  return <FormField<IngredientFormValues> name="new_category" label={t('inventory.form.categoryName')} />
}

/** The cost field names the chosen unit: "Standard cost (EGP per kg)". */
function CostField() {
  const { t } = useTranslation()
  const unit = useWatch<IngredientFormValues, 'unit'>({ name: 'unit' })
  return (
    <FormField<IngredientFormValues>
      name="cost"
      label={t('inventory.form.cost', { unit: t(`inventory.units.${unit}`, { defaultValue: unit }) })}
      hint={t('inventory.form.costHint')}
      inputMode="decimal"
      ltr
    />
  )
}

function UnitChangeWarning({ original }: { original: Ingredient | undefined }) {
  const { t } = useTranslation()
  const unit = useWatch<IngredientFormValues, 'unit'>({ name: 'unit' })
  if (!original || unit === original.unit) return null
  return (
    <p
      role="status"
      className="rounded-md bg-amber-50 p-3 text-sm text-amber-900 dark:bg-amber-950 dark:text-amber-200"
    >
      {t('inventory.form.unitChangeWarning')}
    </p>
  )
}

function LevelsSection({ branches }: { branches: readonly Branch[] }) {
  const { t } = useTranslation()
  const nameOf = useLocalName()
  const unit = useWatch<IngredientFormValues, 'unit'>({ name: 'unit' })
  const unitText = t(`inventory.units.${unit}`, { defaultValue: unit })
  return (
    <FormSection title={t('inventory.form.levelsTitle')}>
      <p className="text-xs text-muted-foreground">{t('inventory.form.levelsHint')}</p>
      {branches.map((b) => (
        <div key={b.id} className="grid items-end gap-3 sm:grid-cols-[1fr_8rem_8rem]">
          <bdi className="pb-2 text-sm font-medium">{nameOf(b)}</bdi>
          <FormField<IngredientFormValues>
            name={`levels.${b.id}.min`}
            label={`${t('inventory.form.reorderPoint')} (${unitText})`}
            aria-label={t('inventory.form.levelsFor', {
              field: t('inventory.form.reorderPoint'),
              branch: nameOf(b),
            })}
            inputMode="decimal"
            ltr
          />
          <FormField<IngredientFormValues>
            name={`levels.${b.id}.max`}
            label={t('inventory.form.orderUpTo')}
            aria-label={t('inventory.form.levelsFor', {
              field: t('inventory.form.orderUpTo'),
              branch: nameOf(b),
            })}
            inputMode="decimal"
            ltr
          />
        </div>
      ))}
    </FormSection>
  )
}
