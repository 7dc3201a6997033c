import { useQueryClient } from '@tanstack/react-query'
import { useMemo, useRef, useState } from 'react'
import { useTranslation } from 'react-i18next'
import { createMenuItem } from '@/app/api/generated/menu/menu'
import type { MenuCategory } from '@/app/api/generated/model'
import { notify } from '@/app/components/notify'
import { useFormat } from '@/app/format'
import { invalidatePath } from '@/app/query-client'
import { Button } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '@/app/ui/dialog'
import { inputClass } from '@/app/ui/form'
import { menuInvalidates } from '../queries'
import {
  defaultMapping,
  parsePastedRows,
  pasteFields,
  readPasteRow,
  runLimited,
  type PasteField,
  type PasteRow,
} from '../rules'

export type PasteDialogProps = { orgId: string; categories: readonly MenuCategory[]; onClose: () => void }

/** Rows pasted from a spreadsheet become items: the columns mapped to fields, invalid rows shown and never sent. */
export function PasteDialog({ orgId, categories, onClose }: PasteDialogProps) {
  const { t } = useTranslation()
  const format = useFormat()
  const queryClient = useQueryClient()
  const [text, setText] = useState('')
  const [cells, setCells] = useState<string[][] | null>(null)
  const [mapping, setMapping] = useState<PasteField[]>([])
  const [busy, setBusy] = useState(false)
  // Each row keeps one Idempotency-Key through every retry, so a create that reached the service is not made twice.
  const keys = useRef(new Map<string, string>())
  const rows = useMemo(
    () => (cells ?? []).map((c) => readPasteRow(c, mapping, categories)),
    [cells, mapping, categories],
  )
  const valid = rows.filter((r) => r.problem === null)
  const columns = Math.max(0, ...(cells ?? []).map((c) => c.length))

  async function create(list: PasteRow[]) {
    setBusy(true)
    const failed = await runLimited(list, 4, async (row) => {
      const id = JSON.stringify(row)
      if (!keys.current.has(id)) keys.current.set(id, crypto.randomUUID())
      await createMenuItem(
        {
          org_id: orgId,
          name: row.name,
          base_price: row.base_price,
          category_id: row.category_id,
          description: row.description,
        },
        { headers: { 'Idempotency-Key': keys.current.get(id)! } },
      )
    })
    setBusy(false)
    await invalidatePath(queryClient, ...menuInvalidates)
    if (failed.length === 0) {
      notify.success(t('menu.paste.created', { count: list.length }))
      onClose()
      return
    }
    notify.error(t('menu.paste.partly', { ok: list.length - failed.length, failed: failed.length }), {
      action: { label: t('menu.paste.retry'), onClick: () => void create(failed) },
    })
  }

  return (
    <Dialog open onOpenChange={(open) => (open || busy ? undefined : onClose())}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-3xl">
        <DialogHeader>
          <DialogTitle>{t('menu.paste.title')}</DialogTitle>
          <DialogDescription>{t('menu.paste.hint')}</DialogDescription>
        </DialogHeader>
        {cells === null ? (
          <div className="flex flex-col gap-3">
            <textarea
              className={cn(inputClass, 'h-48 py-2 font-mono')}
              aria-label={t('menu.paste.hint')}
              value={text}
              onChange={(e) => setText(e.target.value)}
            />
            <div className="flex justify-end gap-2">
              <Button variant="outline" onClick={onClose}>
                {t('common.cancel')}
              </Button>
              <Button
                disabled={text.trim() === ''}
                onClick={() => {
                  const parsed = parsePastedRows(text)
                  setCells(parsed)
                  setMapping(defaultMapping(Math.max(0, ...parsed.map((c) => c.length))))
                }}
              >
                {t('menu.next')}
              </Button>
            </div>
          </div>
        ) : (
          <div className="flex flex-col gap-3">
            <div className="flex flex-wrap gap-2">
              {Array.from({ length: columns }, (_, i) => (
                <label key={i} className="flex flex-col gap-1 text-sm">
                  {t('menu.paste.column', { n: i + 1 })}
                  <select
                    className="h-9 rounded-md border bg-background px-2"
                    value={mapping[i] ?? 'ignore'}
                    onChange={(e) =>
                      setMapping(mapping.map((m, j) => (j === i ? (e.target.value as PasteField) : m)))
                    }
                  >
                    {pasteFields.map((f) => (
                      <option key={f} value={f}>
                        {t(`menu.paste.fields.${f}`)}
                      </option>
                    ))}
                    <option value="ignore">{t('menu.paste.fields.ignore')}</option>
                  </select>
                </label>
              ))}
            </div>
            <table className="w-full text-sm" aria-label={t('menu.paste.preview')}>
              <thead>
                <tr className="text-start text-muted-foreground">
                  <th className="text-start">{t('menu.paste.fields.name')}</th>
                  <th className="text-start">{t('menu.price')}</th>
                  <th className="text-start">{t('menu.category')}</th>
                  <th className="text-start">{t('menu.paste.problem')}</th>
                </tr>
              </thead>
              <tbody>
                {rows.map((r, i) => (
                  <tr
                    key={i}
                    className={cn(r.problem && 'bg-red-50 text-red-900 dark:bg-red-950 dark:text-red-200')}
                  >
                    <td>{r.name}</td>
                    <td>{r.problem === 'invalidPrice' ? '—' : format.money(r.base_price)}</td>
                    <td>{categories.find((c) => c.id === r.category_id)?.name ?? '—'}</td>
                    <td>{r.problem ? t(`menu.paste.problems.${r.problem}`) : ''}</td>
                  </tr>
                ))}
              </tbody>
            </table>
            <p className="text-sm">{t('menu.paste.count', { valid: valid.length, total: rows.length })}</p>
            <div className="flex justify-end gap-2">
              <Button variant="outline" onClick={() => setCells(null)}>
                {t('menu.previous')}
              </Button>
              <Button disabled={valid.length === 0} busy={busy} onClick={() => void create(valid)}>
                {t('menu.paste.create', { count: valid.length })}
              </Button>
            </div>
          </div>
        )}
      </DialogContent>
    </Dialog>
  )
}
