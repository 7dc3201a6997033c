import { useId } from 'react'
import { useTranslation } from 'react-i18next'
import { Switch } from '@/app/ui/switch'

export type ActiveFieldProps = { checked: boolean; onChange: (checked: boolean) => void }

export function ActiveField({ checked, onChange }: ActiveFieldProps) {
  const { t } = useTranslation()
  const id = useId()
  return (
    <div className="flex items-center justify-between gap-4 rounded-md border border-border p-3">
      <div>
        <label htmlFor={id} className="text-sm font-medium">
          {t('access.users.dialog.active')}
        </label>
        <p id={`${id}-hint`} className="text-xs text-muted-foreground">
          {t('access.users.dialog.activeHint')}
        </p>
      </div>
      <Switch id={id} aria-describedby={`${id}-hint`} checked={checked} onCheckedChange={onChange} />
    </div>
  )
}
