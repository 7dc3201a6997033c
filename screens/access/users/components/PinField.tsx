import { Loader2Icon, WandSparklesIcon } from 'lucide-react'
import { useState, type ReactNode } from 'react'
import { useFormContext } from 'react-hook-form'
import { useTranslation } from 'react-i18next'
import { getErrorMessage } from '@/app/api/errors'
import { notify } from '@/app/components/notify'
import { Button } from '@/app/ui/button'
import { FormField } from '@/app/ui/form'
import { pinInput, type UserFormValues } from '../user-form'
import { useFetchPinSuggestion } from '../queries'

export type PinFieldProps = {
  /** Till staff sign in with it; for everyone else it is optional. */
  required: boolean
  /** Where the suggested PIN must be unused. */
  orgId: string
  hint?: ReactNode
}

export function PinField({ required, orgId, hint }: PinFieldProps) {
  const { t } = useTranslation()
  const { setValue } = useFormContext<UserFormValues>()
  const suggest = useFetchPinSuggestion()
  const [busy, setBusy] = useState(false)

  async function handleGenerate() {
    setBusy(true)
    try {
      setValue('pin', pinInput(await suggest(orgId)), { shouldDirty: true, shouldValidate: false })
    } catch (error) {
      notify.error(getErrorMessage(error))
    } finally {
      setBusy(false)
    }
  }

  return (
    <FormField<UserFormValues>
      name="pin"
      label={t(required ? 'access.users.dialog.pinRequired' : 'access.users.dialog.pinOptional')}
      inputMode="numeric"
      autoComplete="off"
      ltr
      inputClassName="font-mono tracking-widest"
      hint={hint}
      transform={pinInput}
      addon={
        <Button
          type="button"
          variant="outline"
          aria-busy={busy}
          onClick={() => {
            if (!busy) void handleGenerate()
          }}
        >
          {busy ? <Loader2Icon aria-hidden className="animate-spin" /> : <WandSparklesIcon aria-hidden />}
          {t('access.users.dialog.generate')}
        </Button>
      }
    />
  )
}
