import { useTranslation } from 'react-i18next'
import { useFormat } from '@/app/format'
import type { ChangeLine } from '../rules-form'

/** The confirmation's list: each rule's old → new value, then each rule going back to the business's. */
export function ChangeList({ lines }: { lines: readonly ChangeLine[] }) {
  const { t } = useTranslation()
  const format = useFormat()

  function shown(rule: string, value: unknown, other: unknown): string {
    if (value === null || value === undefined) return t('staff.rules.none')
    if (typeof value === 'boolean') return t(value ? 'staff.rules.yes' : 'staff.rules.no')
    if (Array.isArray(value)) {
      const edited = Array.isArray(other) && other.length === value.length
      return `${t('staff.rules.rungs', { count: value.length })}${edited ? ` (${t('staff.rules.edited')})` : ''}`
    }
    if (typeof value === 'number') return format.number(value)
    if (typeof value === 'string' && /^\d\d:\d\d:\d\d$/.test(value))
      return format.clockLabel(value.slice(0, 5))
    return t(`staff.rules.choice.${rule}.${String(value)}`, { defaultValue: String(value) })
  }

  return (
    <span className="flex flex-col gap-2">
      <span>{t('staff.rules.confirmIntro')}</span>
      <span className="flex flex-col gap-1">
        {lines.map((line) => {
          const rule = t(`staff.rules.rule.${line.rule}`, { defaultValue: line.rule })
          return (
            <span key={line.rule} className="block">
              {line.kind === 'back'
                ? t('staff.rules.backToBusiness', { rule })
                : `${rule}: ${shown(line.rule, line.before, line.after)} → ${shown(line.rule, line.after, line.before)}`}
            </span>
          )
        })}
      </span>
    </span>
  )
}
