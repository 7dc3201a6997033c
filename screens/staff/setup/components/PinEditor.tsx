import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import type { Branch } from '@/app/api/generated/model'
import { can, usePermissions } from '@/app/access/use-permissions'
import { notify } from '@/app/components/notify'
import { useFormat } from '@/app/format'
import { Button } from '@/app/ui/button'
import { InlineTextField } from '@/app/ui/form'
import { useSetupMutations } from '../queries'
import { RADIUS, outsideEgypt, radiusInRange, readPin, type Pin } from '../setup-steps'

const PRESETS = [100, 200, 300, 500]
const FIVE = { minimumFractionDigits: 5, maximumFractionDigits: 5 }

export function PinEditor({ branch, onSaved }: { branch: Branch; onSaved: () => void }) {
  const { t } = useTranslation()
  const format = useFormat()
  const mayPin = can(usePermissions(), 'branches.edit')
  const { pin: save } = useSetupMutations()
  const stored: Pin | null =
    branch.latitude !== null && branch.longitude !== null
      ? { latitude: branch.latitude, longitude: branch.longitude }
      : null
  const [pin, setPin] = useState<Pin | null>(stored)
  const [pasted, setPasted] = useState('')
  const [pasteError, setPasteError] = useState<string | null>(null)
  const [locating, setLocating] = useState<string | null>(null)
  const [radiusText, setRadiusText] = useState(
    String((branch.geo_radius_meters ?? 0) > 0 ? branch.geo_radius_meters : RADIUS.default),
  )
  const radius = Number(radiusText)
  const changed =
    !stored ||
    pin?.latitude !== stored.latitude ||
    pin?.longitude !== stored.longitude ||
    radius !== branch.geo_radius_meters
  const mayPress = mayPin && pin !== null && radiusInRange(radius) && changed

  function handlePaste(text: string) {
    setPasted(text)
    if (!text.trim()) return setPasteError(null)
    const reading = readPin(text)
    if ('pin' in reading) {
      setPin(reading.pin)
      setPasteError(null)
    } else setPasteError(t(`staff.setup.paste.${reading.error}`))
  }

  function handleLocate() {
    if (!navigator.geolocation) return setLocating(t('staff.setup.locate.unsupported'))
    setLocating(null)
    navigator.geolocation.getCurrentPosition(
      (position) => {
        const round = (n: number) => Math.round(n * 1e6) / 1e6
        setPin({ latitude: round(position.coords.latitude), longitude: round(position.coords.longitude) })
        setLocating(
          position.coords.accuracy > 100
            ? t('staff.setup.locate.rough', { m: Math.round(position.coords.accuracy) })
            : null,
        )
      },
      (error) =>
        setLocating(
          t(
            error.code === error.PERMISSION_DENIED
              ? 'staff.setup.locate.blocked'
              : 'staff.setup.locate.failed',
          ),
        ),
      { enableHighAccuracy: true, timeout: 15_000, maximumAge: 0 },
    )
  }

  async function handleSave() {
    if (!pin) return
    try {
      await save.mutateAsync({
        id: branch.id,
        data: { latitude: pin.latitude, longitude: pin.longitude, geo_radius_meters: radius },
      })
      notify.success(t('staff.setup.pinned', { name: format.isolateText(branch.name) }))
      onSaved()
    } catch {
      // Shown once by the mutation cache; the pin typed stays.
    }
  }

  return (
    <div className="flex flex-col gap-3 border-t border-border p-3">
      {!mayPin ? <p className="text-sm text-muted-foreground">{t('staff.setup.pinNeedsRight')}</p> : null}
      <div className="flex flex-wrap items-center gap-2">
        <span className="text-sm">{t('staff.setup.atBranch')}</span>
        <Button type="button" size="sm" variant="outline" onClick={handleLocate}>
          {t('staff.setup.useLocation')}
        </Button>
      </div>
      {locating ? <p className="text-xs text-amber-700">{locating}</p> : null}
      <InlineTextField label={t('staff.setup.pasteLabel')} value={pasted} onValueChange={handlePaste} ltr />
      {pasteError ? (
        <p className="text-xs text-destructive" role="alert">
          {pasteError}
        </p>
      ) : null}
      <div className="flex flex-wrap items-end gap-2">
        <InlineTextField
          label={t('staff.setup.radius')}
          value={radiusText}
          onValueChange={setRadiusText}
          inputMode="numeric"
          type="number"
          min={RADIUS.min}
          max={RADIUS.max}
          step={RADIUS.step}
          ltr
          className="w-36"
        />
        {PRESETS.map((p) => (
          <Button key={p} type="button" size="sm" variant="outline" onClick={() => setRadiusText(String(p))}>
            {t('staff.setup.metres', { m: p })}
          </Button>
        ))}
      </div>
      <p className="text-xs text-muted-foreground">{t('staff.setup.radiusHint')}</p>
      {pin ? (
        <p className="flex flex-wrap items-center gap-2 text-sm">
          {t('staff.setup.pin')}{' '}
          <bdi dir="ltr">
            {format.number(pin.latitude, FIVE)}, {format.number(pin.longitude, FIVE)}
          </bdi>
          <a
            className="text-primary underline"
            href={`https://www.google.com/maps?q=${pin.latitude},${pin.longitude}`}
            target="_blank"
            rel="noreferrer noopener"
          >
            {t('staff.setup.checkMap')}
          </a>
        </p>
      ) : (
        <p className="text-sm text-muted-foreground">{t('staff.setup.noPin')}</p>
      )}
      {pin && outsideEgypt(pin) ? (
        <p className="text-xs text-amber-700">{t('staff.setup.outsideEgypt')}</p>
      ) : null}
      <div>
        <Button type="button" disabled={!mayPress} busy={save.isPending} onClick={() => void handleSave()}>
          {stored ? t('staff.setup.savePin') : t('staff.setup.pinNamed', { name: branch.name })}
        </Button>
      </div>
    </div>
  )
}
