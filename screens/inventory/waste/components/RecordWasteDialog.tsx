import { useQuery } from '@tanstack/react-query'
import { Link } from '@tanstack/react-router'
import { useMemo, useState } from 'react'
import { useWatch } from 'react-hook-form'
import { useTranslation } from 'react-i18next'
import type { BranchStockRow } from '@/app/api/generated/model'
import { useFormat } from '@/app/format'
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '@/app/ui/dialog'
import { Form, FormActions, FormField, SelectField, useZodForm } from '@/app/ui/form'
import { Skeleton } from '@/app/ui/skeleton'
import { branchStockQueryOptions, useRecordWasteMutation } from '../queries'
import {
  moreThanOnHand,
  newWasteValues,
  typedQuantity,
  WASTE_REASONS,
  wasteBody,
  wasteFormSchema,
  type WasteFormValues,
} from '../waste-log'

export type RecordWasteDialogProps = {
  branchId: string
  /** The ingredient chosen when the dialog opens (from its stock sheet). */
  ingredientId?: string
  onClose: () => void
}

/** "Record waste": each opening starts afresh, with the preset ingredient or none. */
export function RecordWasteDialog({ branchId, ingredientId, onClose }: RecordWasteDialogProps) {
  const { t } = useTranslation()
  const stock = useQuery(branchStockQueryOptions(branchId))
  return (
    <Dialog open onOpenChange={(open) => (open ? undefined : onClose())}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>{t('inventory.waste.dialog.title')}</DialogTitle>
          <DialogDescription>{t('inventory.waste.dialog.subtitle')}</DialogDescription>
        </DialogHeader>
        {stock.data ? (
          stock.data.some((r) => r.has_activity) ? (
            <WasteForm branchId={branchId} stock={stock.data} ingredientId={ingredientId} onDone={onClose} />
          ) : (
            <p className="text-sm text-muted-foreground">
              {t('inventory.waste.dialog.noStock')}{' '}
              <Link to="/inventory/counts" className="underline">
                {t('inventory.waste.dialog.countFirst')}
              </Link>
            </p>
          )
        ) : stock.error ? (
          <p className="text-sm text-destructive">{t('common.errorTitle')}</p>
        ) : (
          <Skeleton className="h-48 w-full" />
        )}
      </DialogContent>
    </Dialog>
  )
}

function WasteForm({
  branchId,
  stock,
  ingredientId,
  onDone,
}: {
  branchId: string
  stock: readonly BranchStockRow[]
  ingredientId?: string
  onDone: () => void
}) {
  const { t } = useTranslation()
  const format = useFormat()
  const schema = useMemo(() => wasteFormSchema(stock), [stock])
  const form = useZodForm<WasteFormValues>(schema, newWasteValues(ingredientId))
  const [createKey] = useState(() => crypto.randomUUID())
  const record = useRecordWasteMutation(createKey)
  const [ingredient, quantity] = useWatch({ control: form.control, name: ['ingredient', 'quantity'] })
  const chosen = stock.find((r) => r.org_ingredient_id === ingredient)
  const typed = typedQuantity(quantity)
  const tooMuch = typed !== null && chosen !== undefined && moreThanOnHand(typed, chosen)
  const unit = (u: string) => t(`inventory.units.${u}`, { defaultValue: u })
  const qty = (n: number) => format.number(n, { maximumFractionDigits: 3 })

  async function save(values: WasteFormValues) {
    // A refusal throws on: the mutation cache shows it and the dialog keeps what was typed.
    await record.mutateAsync({ branch: branchId, data: wasteBody(values) })
    onDone()
  }

  const options = stock.map((r) => ({
    value: r.org_ingredient_id,
    label: (
      <span className="flex w-full justify-between gap-4">
        <bdi>{r.ingredient_name}</bdi>
        <span className="text-xs text-muted-foreground">
          {r.on_hand > 0
            ? t('inventory.waste.dialog.hintQty', { qty: qty(r.on_hand), unit: unit(r.unit) })
            : r.on_hand < 0
              ? t('inventory.waste.dialog.hintBelowZero', { qty: qty(r.on_hand) })
              : t('inventory.waste.dialog.hintNothing')}
        </span>
      </span>
    ),
  }))

  return (
    <Form form={form} onSubmit={save}>
      <div className="flex flex-col gap-1.5">
        <SelectField<WasteFormValues>
          name="ingredient"
          label={t('inventory.waste.dialog.ingredient')}
          options={options}
          placeholder={t('inventory.waste.dialog.chooseIngredient')}
        />
        {chosen ? (
          <p className="text-xs text-muted-foreground">
            {t('inventory.waste.dialog.onHand', { qty: qty(chosen.on_hand), unit: unit(chosen.unit) })}
          </p>
        ) : null}
      </div>
      <FormField<WasteFormValues>
        name="quantity"
        label={t('inventory.waste.dialog.quantity')}
        inputMode="decimal"
        ltr
        hint={tooMuch ? t('inventory.waste.dialog.moreThanOnHand') : undefined}
      />
      <SelectField<WasteFormValues>
        name="reason"
        label={t('inventory.waste.dialog.reason')}
        options={WASTE_REASONS.map((r) => ({ value: r, label: t(`inventory.waste.reasons.${r}`) }))}
      />
      <FormField<WasteFormValues> name="note" label={t('inventory.waste.dialog.note')} />
      <FormActions
        saving={form.formState.isSubmitting}
        onCancel={onDone}
        submitLabel={t('inventory.waste.dialog.submit')}
      />
    </Form>
  )
}
