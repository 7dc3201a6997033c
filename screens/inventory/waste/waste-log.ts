// The waste log's rules as the screen shows them: where an entry came from, when to say it was received later,
// the by-reason panel, the record dialog's checks, and the workbook.
import type { TFunction } from 'i18next'
import { z } from 'zod'
import { quantity_milli } from '@/app/core'
import type { BranchStockRow, WasteByReason, WasteEntry } from '@/app/api/generated/model'
import { recordWasteBodyNoteMax } from '@/app/api/generated/zod'
import type { ExportRequest } from '@/app/export'

export const WASTE_REASONS = ['expired', 'spoiled', 'damaged', 'overproduction', 'theft', 'other'] as const
export type WasteReason = (typeof WASTE_REASONS)[number]

/** An entry received more than five minutes away from when it happened says when it was received. */
export const RECEIVED_LATE_MS = 300_000

export function receivedLate(entry: WasteEntry): string | null {
  const occurred = entry.occurred_at ?? entry.created_at
  const received = entry.received_at ?? entry.created_at
  return Math.abs(Date.parse(received) - Date.parse(occurred)) > RECEIVED_LATE_MS ? received : null
}

/** The source shown for an entry, from what it recorded, else from its source type. */
export function wasteSource(entry: WasteEntry): 'pos' | 'dashboard' | 'order' | 'refund' {
  const s = entry.waste_source as string | null
  if (s === 'pos' || s === 'dashboard' || s === 'order' || s === 'refund') return s
  if (entry.source_type === 'refund') return 'refund'
  if (entry.source_type === 'order') return 'order'
  return 'dashboard'
}

export type ReasonTotal = { reason: string; value: number | null }

/** Waste by reason, largest first; a reason with no valued entry shows no value, and adds nothing to the total. */
export function byReason(rows: readonly WasteByReason[]): { rows: ReasonTotal[]; total: number } {
  const sums = new Map<string, number | null>()
  for (const r of rows) {
    const before = sums.get(r.reason) ?? null
    sums.set(r.reason, r.waste_value === null ? before : (before ?? 0) + r.waste_value)
  }
  const out = [...sums].map(([reason, value]) => ({ reason, value }))
  out.sort((a, b) => (b.value ?? 0) - (a.value ?? 0))
  return { rows: out, total: out.reduce((sum, r) => sum + (r.value ?? 0), 0) }
}

/** Reads a typed quantity: a decimal number, or nothing. */
export function typedQuantity(text: string): number | null {
  const trimmed = text.trim()
  if (trimmed === '' || !/^\d*([.,]\d*)?$/.test(trimmed)) return null
  const n = Number(trimmed.replace(',', '.'))
  return Number.isFinite(n) ? n : null
}

/** More than the branch holds, compared in whole thousandths. */
export function moreThanOnHand(quantity: number, row: Pick<BranchStockRow, 'on_hand'> | undefined): boolean {
  return quantity_milli(quantity) > quantity_milli(row?.on_hand ?? 0)
}

export type WasteFormValues = { ingredient: string; quantity: string; reason: WasteReason; note: string }

export const newWasteValues = (ingredient?: string): WasteFormValues => ({
  ingredient: ingredient ?? '',
  quantity: '',
  reason: 'expired',
  note: '',
})

/** The dialog's checks; `stock` is the branch's rows, for the on-hand rule. Errors are translation keys. */
export function wasteFormSchema(stock: readonly BranchStockRow[]) {
  return z
    .object({
      ingredient: z.string().min(1, 'inventory.waste.dialog.chooseIngredient'),
      quantity: z.string(),
      reason: z.enum(WASTE_REASONS),
      note: z.string().max(recordWasteBodyNoteMax),
    })
    .superRefine((v, ctx) => {
      const q = typedQuantity(v.quantity)
      if (q === null || quantity_milli(q) <= 0)
        ctx.addIssue({
          code: 'custom',
          path: ['quantity'],
          message: 'inventory.waste.dialog.quantityPositive',
        })
      else if (
        moreThanOnHand(
          q,
          stock.find((r) => r.org_ingredient_id === v.ingredient),
        )
      )
        ctx.addIssue({ code: 'custom', path: ['quantity'], message: 'inventory.waste.dialog.moreThanOnHand' })
    })
}

export function wasteBody(v: WasteFormValues) {
  const note = v.note.trim()
  return {
    org_ingredient_id: v.ingredient,
    quantity: typedQuantity(v.quantity) ?? 0,
    reason: v.reason,
    note: note === '' ? null : note,
  }
}

export const WASTE_EXPORT_NAME = 'Tavro-Waste'

export function wasteWorkbook(rows: readonly WasteEntry[], t: TFunction): ExportRequest {
  const reason = (r: WasteEntry) =>
    r.reason ? t(`inventory.waste.reasons.${r.reason}`, { defaultValue: r.reason }) : null
  return {
    filename: WASTE_EXPORT_NAME,
    sheets: [
      {
        name: t('inventory.waste.exportSheet'),
        title: t('inventory.waste.title'),
        rows: [...rows],
        columns: [
          {
            key: 'date',
            header: t('inventory.waste.columns.date'),
            type: 'dateTime',
            width: 20,
            accessor: (r: WasteEntry) => new Date(r.occurred_at ?? r.created_at),
          },
          {
            key: 'received',
            header: t('inventory.waste.columns.received'),
            type: 'dateTime',
            width: 20,
            accessor: (r: WasteEntry) => new Date(r.received_at ?? r.created_at),
          },
          { key: 'ingredient_name', header: t('inventory.waste.columns.ingredient'), width: 28 },
          {
            key: 'quantity',
            header: t('inventory.waste.columns.quantity'),
            type: 'number',
            width: 14,
            accessor: (r: WasteEntry) => Math.abs(r.quantity),
          },
          {
            key: 'unit',
            header: t('inventory.waste.columns.unit'),
            width: 10,
            accessor: (r: WasteEntry) => t(`inventory.units.${r.unit}`, { defaultValue: r.unit }),
          },
          { key: 'reason', header: t('inventory.waste.columns.reason'), width: 18, accessor: reason },
          { key: 'created_by_name', header: t('inventory.waste.columns.by'), width: 18 },
          { key: 'approved_by_name', header: t('inventory.waste.columns.approvedBy'), width: 18 },
          { key: 'waste_subject_name', header: t('inventory.waste.columns.menuItem'), width: 22 },
          {
            key: 'source',
            header: t('inventory.waste.columns.source'),
            width: 14,
            accessor: (r: WasteEntry) => t(`inventory.waste.sources.${wasteSource(r)}`),
          },
          { key: 'device_name', header: t('inventory.waste.columns.device'), width: 12 },
          { key: 'order_display_number', header: t('inventory.waste.columns.order'), width: 12 },
        ],
      },
    ],
  }
}

/** The entries whose ingredient's name holds the search text, ignoring case. */
export function visibleWaste(rows: readonly WasteEntry[], search: string): readonly WasteEntry[] {
  const q = search.trim().toLocaleLowerCase()
  return q === '' ? rows : rows.filter((r) => r.ingredient_name.toLocaleLowerCase().includes(q))
}
