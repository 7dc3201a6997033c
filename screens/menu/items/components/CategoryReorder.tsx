import { ArrowDownIcon, ArrowUpIcon, FolderIcon, GripVerticalIcon } from 'lucide-react'
import { useRef, useState, type PointerEvent } from 'react'
import { useTranslation } from 'react-i18next'
import type { MenuCategory } from '@/app/api/generated/model'
import { useLocalName } from '@/app/i18n/bilingual-name'
import { Button } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'
import { moveEntry } from '../rules'

export type CategoryReorderProps = {
  /** In the service's order. */
  categories: readonly MenuCategory[]
  /** Sends the whole new order; a refusal puts the service's order back. */
  onOrder: (ids: string[]) => Promise<unknown>
}

/** Dragging starts once the pointer has moved this far, so a click on the handle is not a drag. */
const DRAG_THRESHOLD = 4

/** The categories in till order: drag a row by its handle, or move it with the buttons or Alt+arrows. */
export function CategoryReorder({ categories, onOrder }: CategoryReorderProps) {
  const { t } = useTranslation()
  const localName = useLocalName()
  const [order, setOrder] = useState(() => categories.map((c) => c.id))
  const served = categories.map((c) => c.id).join()
  const [seen, setSeen] = useState(served)
  // Orders are sent one at a time, the latest waiting while one is on its way, so they arrive in order.
  const [sending, setSending] = useState(false)
  const waiting = useRef<string[] | null>(null)
  const busy = useRef(false)
  if (seen !== served && !sending) {
    setSeen(served)
    setOrder(categories.map((c) => c.id))
  }
  const byId = new Map(categories.map((c) => [c.id, c] as const))
  const rows = useRef(new Map<string, HTMLLIElement>())
  const drag = useRef<{ id: string; y: number; moving: boolean } | null>(null)
  const [dragging, setDragging] = useState<string | null>(null)

  const send = async () => {
    busy.current = true
    setSending(true)
    try {
      while (waiting.current) {
        const next = waiting.current
        waiting.current = null
        await onOrder(next)
      }
    } catch {
      // Shown by the mutation cache; the list goes back to the service's order.
      waiting.current = null
      setSeen('')
    } finally {
      busy.current = false
      setSending(false)
    }
  }
  const commit = (next: string[]) => {
    setOrder(next)
    waiting.current = next
    if (!busy.current) void send()
  }
  const move = (from: number, to: number) => {
    if (to < 0 || to >= order.length) return
    commit(moveEntry(order, from, to))
  }

  const onPointerDown = (id: string, e: PointerEvent) => {
    drag.current = { id, y: e.clientY, moving: false }
    e.currentTarget.setPointerCapture(e.pointerId)
  }
  const onPointerMove = (e: PointerEvent) => {
    const d = drag.current
    if (!d) return
    if (!d.moving && Math.abs(e.clientY - d.y) < DRAG_THRESHOLD) return
    d.moving = true
    setDragging(d.id)
  }
  const onPointerUp = (e: PointerEvent) => {
    const d = drag.current
    drag.current = null
    setDragging(null)
    if (!d?.moving) return
    const from = order.indexOf(d.id)
    let to = from
    order.forEach((id, i) => {
      const box = rows.current.get(id)?.getBoundingClientRect()
      if (box && e.clientY >= box.top && e.clientY <= box.bottom) to = i
    })
    if (to !== from) commit(moveEntry(order, from, to))
  }

  return (
    <div className="flex flex-col gap-3">
      <p className="text-sm text-muted-foreground">{t('menu.reorder.hint')}</p>
      <ol className="flex flex-col gap-2" aria-label={t('menu.reorder.list')}>
        {order.map((id, i) => {
          const c = byId.get(id)
          if (!c) return null
          const name = localName(c)
          return (
            <li
              key={id}
              ref={(el) => {
                if (el) rows.current.set(id, el)
                else rows.current.delete(id)
              }}
              className={cn(
                'flex items-center gap-3 rounded-md border bg-card p-2',
                dragging === id && 'opacity-60 ring-2 ring-ring',
              )}
              data-testid="reorder-row"
            >
              <button
                type="button"
                className="cursor-grab touch-none rounded p-1 text-muted-foreground focus-visible:ring-2 focus-visible:ring-ring"
                aria-label={t('menu.reorder.handle', { name })}
                onPointerDown={(e) => onPointerDown(id, e)}
                onPointerMove={onPointerMove}
                onPointerUp={onPointerUp}
                onKeyDown={(e) => {
                  if (!e.altKey) return
                  if (e.key === 'ArrowUp') move(i, i - 1)
                  else if (e.key === 'ArrowDown') move(i, i + 1)
                  else return
                  e.preventDefault()
                }}
              >
                <GripVerticalIcon aria-hidden className="size-4" />
              </button>
              <FolderIcon aria-hidden className="size-4 text-muted-foreground" />
              <span className="flex-1">{name}</span>
              <Button
                variant="ghost"
                size="icon"
                disabled={i === 0}
                aria-label={t('menu.reorder.up', { name })}
                onClick={() => move(i, i - 1)}
              >
                <ArrowUpIcon aria-hidden />
              </Button>
              <Button
                variant="ghost"
                size="icon"
                disabled={i === order.length - 1}
                aria-label={t('menu.reorder.down', { name })}
                onClick={() => move(i, i + 1)}
              >
                <ArrowDownIcon aria-hidden />
              </Button>
            </li>
          )
        })}
      </ol>
    </div>
  )
}
