import { PlusIcon, Trash2Icon, XIcon } from 'lucide-react'
import { useId, useMemo, useRef, useState } from 'react'
import { useController, useFieldArray, useFormContext, useWatch } from 'react-hook-form'
import { useTranslation } from 'react-i18next'
import {
  useGetMenuItem,
  useGetMenuItemStudio,
  useListAddonItems,
  useListModifierGroups,
} from '@/app/api/generated/menu/menu'
import type { AddonItem, MenuCategory, MenuItem, ModifierGroup } from '@/app/api/generated/model'
import { can, usePermissions } from '@/app/access/use-permissions'
import { ImageUploader } from '@/app/components/ImageUploader'
import { notify } from '@/app/components/notify'
import { RecordDialog } from '@/app/components/record-dialog'
import { piastresFromPounds } from '@/app/format'
import { useLocalName } from '@/app/i18n/bilingual-name'
import { foldForSearch } from '@/app/i18n/fold'
import { useIngredientPicker } from '@/app/inventory/ingredient-picker'
import { Button } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'
import {
  Form,
  FormActions,
  FormField,
  FormSection,
  inputClass,
  SelectField,
  SwitchField,
  useZodForm,
} from '@/app/ui/form'
import { Skeleton } from '@/app/ui/skeleton'
import {
  freshItemProgress,
  itemFormSchema,
  itemValues,
  newItemValues,
  ONE_SIZE,
  readableType,
  saveItem,
  type ItemFormValues,
} from '../menu-forms'
import { useMenuDialogMutations } from '../queries'
import { mergeAddonGroups, type RecipeRow } from '../rules'
import { mediaBlobUrl, mediaFile, useMediaUrl } from '../media'
import { CategoryDialog } from './CategoryDialog'
import { RecipeBuilder } from './RecipeBuilder'

export type ItemDialogProps = {
  orgId: string
  /** "new" or an item's id. */
  edit: string
  categories: readonly MenuCategory[]
  /** The category filter's category, preselected for a new item. */
  categoryId: string
  onClose: () => void
}

export function ItemDialog({ orgId, edit, categories, categoryId, onClose }: ItemDialogProps) {
  const { t } = useTranslation()
  const view = usePermissions()
  const creating = edit === 'new'
  const seesRecipes = can(view, 'recipes.read')
  const seesAddons = can(view, 'menu.addons.read')
  const item = useGetMenuItem(edit, { query: { enabled: !creating } })
  const studio = useGetMenuItemStudio(edit, { query: { enabled: !creating && seesRecipes } })
  const addons = useListAddonItems({ org_id: orgId }, { query: { enabled: seesAddons } })
  const groups = useListModifierGroups({ org_id: orgId }, { query: { enabled: seesAddons } })
  const picker = useIngredientPicker(seesRecipes ? orgId : null)
  const ready =
    (!seesAddons || (addons.data && groups.data)) &&
    (!seesRecipes || (!picker.isPending && (creating || studio.data || studio.error)))
  return (
    <RecordDialog
      title={t(creating ? 'menu.item.newTitle' : 'menu.item.editTitle')}
      className="sm:max-w-3xl"
      record={creating ? undefined : { fromList: undefined, read: item }}
      onClose={onClose}
    >
      {(record) =>
        ready ? (
          <ItemForm
            key={edit}
            orgId={orgId}
            original={record}
            initial={record ? itemValues(record, studio.data?.sizes) : newItemValues(categoryId)}
            categories={categories}
            addons={addons.data ?? []}
            groups={groups.data ?? []}
            picker={picker}
            recipeLoaded={seesRecipes && (creating || studio.data !== undefined)}
            onDone={onClose}
          />
        ) : (
          <Skeleton className="h-64 w-full" />
        )
      }
    </RecordDialog>
  )
}

type ItemFormProps = {
  orgId: string
  original: MenuItem | undefined
  initial: ItemFormValues
  categories: readonly MenuCategory[]
  addons: readonly AddonItem[]
  groups: readonly ModifierGroup[]
  picker: ReturnType<typeof useIngredientPicker>
  /** The recipe section is shown, and saved, only when the item's recipe was read. */
  recipeLoaded: boolean
  onDone: () => void
}

function ItemForm(props: ItemFormProps) {
  const { orgId, original, initial, categories, addons, groups, picker, recipeLoaded, onDone } = props
  const { t } = useTranslation()
  const localName = useLocalName()
  const view = usePermissions()
  const form = useZodForm(itemFormSchema, initial)
  const [createKey] = useState(() => crypto.randomUUID())
  const m = useMenuDialogMutations(createKey)
  const progress = useRef(freshItemProgress())
  const [newCategory, setNewCategory] = useState(false)
  const [extraCategories, setExtraCategories] = useState<MenuCategory[]>([])
  const mayCreateCategory = can(view, 'menu.categories.create')
  const heldImage = useRef<File | null>(null)
  const storedImage = useMediaUrl(original?.image_url)

  async function save(values: ItemFormValues) {
    let unmatched: string[] = []
    const id = await saveItem(values, original, { writeRecipes: recipeLoaded }, progress.current, {
      create: async (body) => (await m.createItem.mutateAsync({ data: { org_id: orgId, ...body } })).id,
      update: (id, body) => m.updateItem.mutateAsync({ id, data: body }),
      putSizes: async (id, sizes) => (await m.putSizes.mutateAsync({ id, data: { sizes } })).sizes,
      putRecipe: (sizeId, lines) => m.putRecipe.mutateAsync({ sizeId, data: { lines } }),
      putAddons: async (id, chosen) => {
        const merged = mergeAddonGroups(original?.modifier_groups ?? [], groups, addons, chosen)
        unmatched = merged.unmatchedTypes
        await m.putGroups.mutateAsync({ id, data: { groups: merged.groups } })
      },
    })
    // A new item's picture goes up once the item exists.
    if (heldImage.current) {
      await m.uploadImage.mutateAsync({ id, data: { image: heldImage.current } })
      heldImage.current = null
    }
    if (unmatched.length)
      notify.warning(t('menu.item.unmatchedTypes', { types: unmatched.map(readableType).join(', ') }))
    notify.success(t('menu.saved'))
    onDone()
  }

  const allCategories = [
    ...categories,
    ...extraCategories.filter((c) => !categories.some((x) => x.id === c.id)),
  ]

  return (
    <>
      <Form form={form} onSubmit={save}>
        <p className="text-sm text-muted-foreground">{t('menu.item.description')}</p>
        <div className="grid gap-4 sm:grid-cols-2">
          <FormField<ItemFormValues> name="name" label={t('menu.form.name')} autoFocus />
          <FormField<ItemFormValues> name="name_ar" label={t('menu.form.nameAr')} dir="rtl" lang="ar" />
          <TextAreaField name="description" label={t('menu.form.descriptionField')} />
          <TextAreaField name="description_ar" label={t('menu.form.descriptionAr')} dir="rtl" lang="ar" />
        </div>
        <div className="grid items-end gap-4 sm:grid-cols-[1fr_auto]">
          <SelectField<ItemFormValues>
            name="category_id"
            label={t('menu.category')}
            placeholder={t('menu.item.chooseCategory')}
            options={allCategories.map((c) => ({ value: c.id, label: localName(c) }))}
          />
          {mayCreateCategory ? (
            <Button type="button" variant="outline" onClick={() => setNewCategory(true)}>
              <PlusIcon aria-hidden />
              {t('menu.categoryForm.newTitle')}
            </Button>
          ) : null}
        </div>
        <SwitchField<ItemFormValues> name="is_active" label={t('menu.active')} />
        <div className="flex flex-col gap-1">
          <span className="text-sm font-medium">{t('menu.item.image')}</span>
          <ImageUploader
            key={storedImage ?? 'none'}
            label={t('menu.item.image')}
            value={storedImage}
            onUpload={async (file) => {
              if (!original) {
                heldImage.current = file
                return URL.createObjectURL(file)
              }
              const stored = await m.uploadImage.mutateAsync({ id: original.id, data: { image: file } })
              const name = mediaFile(stored.image_url)
              return name ? mediaBlobUrl(name) : null
            }}
            onRemove={async () => {
              if (original) await m.updateItem.mutateAsync({ id: original.id, data: { image_url: null } })
              heldImage.current = null
            }}
          />
          <p className="text-xs text-muted-foreground">
            {original ? t('menu.item.imageHint') : t('menu.item.imageLater')}
          </p>
        </div>
        <SizesSection />
        {recipeLoaded ? (
          <FormSection title={t('menu.item.recipeTitle')}>
            <RecipeSection picker={picker} showCosts={can(view, 'recipes.read')} />
          </FormSection>
        ) : null}
        {groups.length > 0 || addons.length > 0 ? (
          <FormSection title={t('menu.item.addonsTitle')}>
            <AddonsSection addons={addons} />
          </FormSection>
        ) : null}
        <FormActions saving={form.formState.isSubmitting} onCancel={onDone} />
      </Form>
      {newCategory ? (
        <CategoryDialog
          orgId={orgId}
          category={undefined}
          onClose={() => setNewCategory(false)}
          onSaved={(c) => {
            setExtraCategories((list) => [...list, c])
            form.setValue('category_id', c.id, { shouldDirty: true })
          }}
        />
      ) : null}
    </>
  )
}

function TextAreaField({
  name,
  label,
  dir,
  lang,
}: {
  name: 'description' | 'description_ar'
  label: string
  dir?: string
  lang?: string
}) {
  const { field, fieldState } = useController<ItemFormValues>({ name })
  const { t } = useTranslation()
  const id = useId()
  return (
    <div className="flex flex-col gap-1.5">
      <label htmlFor={id} className="text-sm font-medium">
        {label}
      </label>
      <textarea
        id={id}
        dir={dir}
        lang={lang}
        rows={2}
        className={cn(inputClass, 'h-auto py-2')}
        {...field}
        value={field.value as string}
        aria-invalid={fieldState.error ? true : undefined}
      />
      {fieldState.error?.message ? (
        <p className="text-xs text-destructive">{t(fieldState.error.message)}</p>
      ) : null}
    </div>
  )
}

/** One price while the item has no real sizes; a label and a price per size once a size is added. */
function SizesSection() {
  const { t } = useTranslation()
  const { control, getValues, setValue, formState } = useFormContext<ItemFormValues>()
  const { fields, append, remove } = useFieldArray({ control, name: 'sizes', keyName: 'key' })
  const sizes = useWatch<ItemFormValues, 'sizes'>({ name: 'sizes' })
  const single = sizes.length === 1 && sizes[0]!.label === ONE_SIZE
  const listError = formState.errors.sizes as { message?: string; root?: { message?: string } } | undefined
  const listMessage = listError?.message ?? listError?.root?.message

  // A size's recipe rows follow it when it is renamed.
  const relabel = (from: string, to: string) => {
    const rows = getValues('recipe')
    if (rows.some((r) => r.size_label === from))
      setValue(
        'recipe',
        rows.map((r) => (r.size_label === from ? { ...r, size_label: to } : r)),
      )
  }

  const addSize = () => {
    if (single) {
      // The first added size names the one the item had too.
      setValue('sizes.0.label', '')
      relabel(ONE_SIZE, '')
    }
    append({ id: null, label: '', price: '' })
  }

  return (
    <FormSection title={single ? t('menu.item.priceTitle') : t('menu.item.sizesTitle')}>
      {single ? (
        <FormField<ItemFormValues>
          name="sizes.0.price"
          label={t('menu.item.priceEgp')}
          hint={t('menu.item.priceHint')}
          inputMode="decimal"
          ltr
        />
      ) : (
        fields.map((f, i) => (
          <div key={f.key} className="grid items-start gap-3 sm:grid-cols-[1fr_10rem_auto]">
            <SizeLabelField index={i} onRename={relabel} />
            <FormField<ItemFormValues>
              name={`sizes.${i}.price`}
              label={t('menu.item.priceEgp')}
              aria-label={t('menu.item.sizePrice', { n: i + 1 })}
              inputMode="decimal"
              ltr
            />
            <Button
              type="button"
              variant="ghost"
              size="icon"
              className="mt-6"
              disabled={fields.length === 1}
              aria-label={t('menu.item.removeSize', { n: i + 1 })}
              onClick={() => {
                const label = getValues(`sizes.${i}.label`)
                remove(i)
                setValue(
                  'recipe',
                  getValues('recipe').filter((r) => r.size_label !== label),
                )
              }}
            >
              <Trash2Icon aria-hidden />
            </Button>
          </div>
        ))
      )}
      {listMessage ? <p className="text-xs text-destructive">{t(listMessage)}</p> : null}
      <Button type="button" variant="outline" size="sm" className="w-fit" onClick={addSize}>
        <PlusIcon aria-hidden />
        {t('menu.item.addSize')}
      </Button>
    </FormSection>
  )
}

function SizeLabelField({
  index,
  onRename,
}: {
  index: number
  onRename: (from: string, to: string) => void
}) {
  const { t } = useTranslation()
  const {
    field: { ref, name, value, onChange, onBlur },
    fieldState,
  } = useController<ItemFormValues, `sizes.${number}.label`>({
    name: `sizes.${index}.label`,
  })
  const id = useId()
  return (
    <div className="flex flex-col gap-1.5">
      <label htmlFor={id} className="text-sm font-medium">
        {t('menu.item.sizeLabel')}
      </label>
      <input
        id={id}
        ref={ref}
        name={name}
        className={inputClass}
        aria-label={t('menu.item.sizeLabelN', { n: index + 1 })}
        aria-invalid={fieldState.error ? true : undefined}
        value={value}
        onBlur={onBlur}
        onChange={(e) => {
          const before = value
          onChange(e.target.value)
          onRename(before, e.target.value)
        }}
      />
      {fieldState.error?.message ? (
        <p className="text-xs text-destructive">{t(fieldState.error.message)}</p>
      ) : null}
    </div>
  )
}

function RecipeSection({
  picker,
  showCosts,
}: {
  picker: ReturnType<typeof useIngredientPicker>
  showCosts: boolean
}) {
  const { t } = useTranslation()
  const { setValue } = useFormContext<ItemFormValues>()
  const sizes = useWatch<ItemFormValues, 'sizes'>({ name: 'sizes' })
  const rows = useWatch<ItemFormValues, 'recipe'>({ name: 'recipe' })
  const builderSizes = sizes.map((s) => ({
    label: s.label.trim() || ONE_SIZE,
    price: /^\d+(\.\d*)?$/.test(s.price.trim()) ? piastresFromPounds(Number(s.price)) : null,
  }))
  return (
    <>
      <p className="text-xs text-muted-foreground">{t('menu.item.recipeHint')}</p>
      <RecipeBuilder
        sizes={builderSizes}
        rows={rows}
        onChange={(next: RecipeRow[]) => setValue('recipe', next, { shouldDirty: true })}
        picker={picker}
        showCosts={showCosts}
      />
    </>
  )
}

/** Which add-ons customers may pick: chips of the chosen ones, and every add-on grouped by its type. */
function AddonsSection({ addons }: { addons: readonly AddonItem[] }) {
  const { t } = useTranslation()
  const localName = useLocalName()
  const { setValue } = useFormContext<ItemFormValues>()
  const chosen = useWatch<ItemFormValues, 'addon_ids'>({ name: 'addon_ids' })
  const [query, setQuery] = useState('')
  const chosenSet = new Set(chosen)
  const set = (ids: string[]) => setValue('addon_ids', ids, { shouldDirty: true })
  const byType = useMemo(() => {
    const q = foldForSearch(query)
    const out = new Map<string, AddonItem[]>()
    for (const a of addons) {
      if (q && ![a.name, localName(a), a.addon_type].some((x) => foldForSearch(x).includes(q))) continue
      out.set(a.addon_type, [...(out.get(a.addon_type) ?? []), a])
    }
    return out
  }, [addons, query, localName])
  const name = (id: string) => {
    const a = addons.find((x) => x.id === id)
    return a ? localName(a) : id
  }
  return (
    <div className="flex flex-col gap-3">
      <p className="text-xs text-muted-foreground">{t('menu.item.addonsHint')}</p>
      <div className="flex flex-wrap gap-1" aria-live="polite">
        {chosen.length === 0 ? (
          <span className="text-sm text-muted-foreground">{t('menu.item.noAddons')}</span>
        ) : (
          chosen.map((id) => (
            <span
              key={id}
              className="inline-flex items-center gap-1 rounded-full bg-muted px-2 py-0.5 text-sm"
            >
              {name(id)}
              <button
                type="button"
                aria-label={t('menu.item.removeAddon', { name: name(id) })}
                onClick={() => set(chosen.filter((x) => x !== id))}
              >
                <XIcon aria-hidden className="size-3" />
              </button>
            </span>
          ))
        )}
      </div>
      <input
        type="search"
        className={inputClass}
        aria-label={t('menu.item.searchAddons')}
        placeholder={t('menu.item.searchAddons')}
        value={query}
        onChange={(e) => setQuery(e.target.value)}
      />
      {byType.size === 0 ? (
        <p className="text-sm text-muted-foreground">{t('menu.item.noAddonMatch')}</p>
      ) : null}
      {[...byType].map(([type, list]) => {
        const all = list.every((a) => chosenSet.has(a.id))
        return (
          <fieldset key={type} className="flex flex-col gap-1 rounded-md border p-2">
            <legend className="flex items-center gap-2 px-1 text-sm font-medium">
              {readableType(type)} ({list.length})
              <Button
                type="button"
                variant="link"
                size="sm"
                className="h-auto p-0"
                onClick={() =>
                  set(
                    all
                      ? chosen.filter((id) => !list.some((a) => a.id === id))
                      : [...chosen, ...list.filter((a) => !chosenSet.has(a.id)).map((a) => a.id)],
                  )
                }
              >
                {all ? t('menu.item.deselectAll') : t('menu.item.selectAll')}
              </Button>
            </legend>
            <div className="grid gap-1 sm:grid-cols-2">
              {list.map((a) => (
                <label key={a.id} className="flex items-center gap-2 text-sm">
                  <input
                    type="checkbox"
                    checked={chosenSet.has(a.id)}
                    onChange={(e) =>
                      set(e.target.checked ? [...chosen, a.id] : chosen.filter((x) => x !== a.id))
                    }
                  />
                  {localName(a)}
                </label>
              ))}
            </div>
          </fieldset>
        )
      })}
    </div>
  )
}
