import { Loader2Icon, WandSparklesIcon } from 'lucide-react'
import { useState, type ReactNode } from 'react'
import { useTranslation } from 'react-i18next'
import { getErrorMessage } from '@/app/api/errors'
import { notify } from '@/app/components/notify'
import { Button } from '@/app/ui/button'
import { pinInput } from '../user-form'
import { useFetchPinSuggestion } from '../queries'
import { FormField } from '@/app/ui/form-field'

export type PinFieldProps = {
  value: string
  error?: string
  /** Till staff sign in with it; for everyone else it is optional. */
  required: boolean
  /** Where the suggested PIN must be unused. */
  orgId: string
  hint?: ReactNode
  onChange: (pin: string) => void
}

export function PinField({ value, error, required, orgId, hint, onChange }: PinFieldProps) {
  const { t } = useTranslation()
  const suggest = useFetchPinSuggestion()
  const [busy, setBusy] = useState(false)

  async function handleGenerate() {
    setBusy(true)
    try {
      onChange(pinInput(await suggest(orgId)))
    } catch (error) {
      notify.error(getErrorMessage(error))
    } finally {
      setBusy(false)
    }
  }

  return (
    <FormField
      label={t(required ? 'access.users.dialog.pinRequired' : 'access.users.dialog.pinOptional')}
      inputMode="numeric"
      autoComplete="off"
      ltr
      inputClassName="font-mono tracking-widest"
      value={value}
      error={error}
      hint={hint}
      onValueChange={(typed) => onChange(pinInput(typed))}
      addon={
        <Button type="button" variant="outline" disabled={busy} onClick={() => void handleGenerate()}>
          {busy ? <Loader2Icon aria-hidden className="animate-spin" /> : <WandSparklesIcon aria-hidden />}
          {t('access.users.dialog.generate')}
        </Button>
      }
    />
  )
}
