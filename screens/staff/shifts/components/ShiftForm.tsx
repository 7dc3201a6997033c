import { useState } from 'react'
import { Controller, useWatch } from 'react-hook-form'
import { useTranslation } from 'react-i18next'
import type { WorkShift } from '@/app/api/generated/model'
import { canEverywhere, usePermissions } from '@/app/access/use-permissions'
import { notify } from '@/app/components/notify'
import { useActiveOrgId, usePlaces } from '@/app/scope/scope-data'
import { Button } from '@/app/ui/button'
import {
  Form,
  FormActions,
  FormField,
  FormSection,
  SelectField,
  SwitchField,
  useZodForm,
} from '@/app/ui/form'
import { useShiftMutations } from '../queries'
import {
  EVERY_BRANCH,
  OT_FIELDS,
  PRESETS,
  WEEK,
  defaultShiftValues,
  shiftBody,
  shiftFormSchema,
  valuesFromShift,
  type ShiftFormValues,
} from '../shift-form'
import { TimePair } from './TimePair'

export type ShiftFormProps = { original?: WorkShift; onDone: () => void }

export function ShiftForm({ original, onDone }: ShiftFormProps) {
  const { t } = useTranslation()
  const view = usePermissions()
  const branches = usePlaces(useActiveOrgId()).data?.filter((b) => b.kind === 'branch') ?? []
  // "Every branch" only for whoever holds the right at every branch; otherwise a new shift starts on the first.
  const everyBranch = canEverywhere(view, original ? 'hr.schedule.edit' : 'hr.schedule.create')
  const { create, update } = useShiftMutations()
  const form = useZodForm(
    shiftFormSchema,
    original
      ? valuesFromShift(original)
      : defaultShiftValues(everyBranch ? EVERY_BRANCH : (branches[0]?.id ?? '')),
  )
  const errors = Object.keys(form.formState.errors)
  const hasErrorIn = (names: readonly string[]) => errors.some((k) => names.includes(k))
  const days = useWatch({ control: form.control, name: 'valid_days' })
  const name = useWatch({ control: form.control, name: 'name' })
  const [ownOpen] = useState(() => (original?.day_times.length ?? 0) > 0)
  const [otOpen] = useState(
    () =>
      !!original &&
      (original.ot_day_multiplier !== null ||
        original.ot_night_multiplier !== null ||
        original.half_day_threshold_minutes !== null),
  )
  const presetNames = PRESETS.map((p) => t(`staff.shifts.preset.${p.key}`))

  async function save(values: ShiftFormValues) {
    try {
      const body = shiftBody(values)
      const saved = original
        ? await update.mutateAsync({ id: original.id, data: { ...body, version: original.version } })
        : await create.mutateAsync({ data: body })
      if (saved.over_presence_cap) notify.warning(t('staff.shifts.overCapSaved'))
      onDone()
    } catch (error) {
      notify.error(t('staff.shifts.fixFields'))
      throw error
    }
  }

  const branchOptions = [
    ...(everyBranch || original?.branch_id === null
      ? [{ value: EVERY_BRANCH, label: t('staff.shifts.everyBranch') }]
      : []),
    ...branches.map((b) => ({ value: b.id, label: b.name })),
  ]

  return (
    <Form form={form} onSubmit={save}>
      <p className="text-sm text-muted-foreground">{t('staff.shifts.dialogHint')}</p>
      {!original ? (
        <div className="flex flex-wrap gap-2" role="group" aria-label={t('staff.shifts.presets')}>
          {PRESETS.map((p, i) => (
            <Button
              key={p.key}
              type="button"
              size="sm"
              variant="outline"
              onClick={() => {
                form.setValue('start_time', p.start)
                form.setValue('end_time', p.end)
                if (!name.trim() || presetNames.includes(name)) form.setValue('name', presetNames[i]!)
              }}
            >
              {presetNames[i]}
            </Button>
          ))}
        </div>
      ) : null}
      <FormField<ShiftFormValues> name="name" label={t('staff.shifts.name')} maxLength={120} />
      <SelectField<ShiftFormValues>
        name="branch_id"
        label={t('staff.shifts.branch')}
        options={branchOptions}
      />
      <TimePair
        start="start_time"
        end="end_time"
        startLabel={t('staff.shifts.start')}
        endLabel={t('staff.shifts.end')}
      />
      <Controller
        control={form.control}
        name="valid_days"
        render={({ field, fieldState }) => (
          <fieldset className="flex flex-col gap-1.5">
            <legend className="text-sm font-medium">{t('staff.shifts.days')}</legend>
            <div className="flex flex-wrap gap-3">
              {WEEK.map((d) => (
                <label key={d} className="flex items-center gap-1.5 text-sm">
                  <input
                    type="checkbox"
                    checked={field.value.includes(d)}
                    onChange={(e) =>
                      field.onChange(
                        e.target.checked ? [...field.value, d] : field.value.filter((x) => x !== d),
                      )
                    }
                  />
                  {t(`staff.shifts.long.${d}`)}
                </label>
              ))}
            </div>
            {fieldState.error?.message ? (
              <p className="text-xs text-destructive">{t(fieldState.error.message)}</p>
            ) : null}
          </fieldset>
        )}
      />
      <details open={ownOpen || hasErrorIn(['day_times'])} className="rounded-md border border-border p-3">
        <summary className="cursor-pointer text-sm font-medium">{t('staff.shifts.ownTimes')}</summary>
        <div className="mt-3 flex flex-col gap-3">
          {WEEK.filter((d) => days.includes(d)).map((d) => (
            <TimePair
              key={d}
              start={`day_times.${d}.start`}
              end={`day_times.${d}.end`}
              startLabel={t('staff.shifts.ownStart', { day: t(`staff.shifts.long.${d}`) })}
              endLabel={t('staff.shifts.ownEnd', { day: t(`staff.shifts.long.${d}`) })}
            />
          ))}
        </div>
      </details>
      <div className="flex flex-wrap gap-3">
        <FormField<ShiftFormValues>
          name="grace_minutes"
          label={t('staff.shifts.graceField')}
          inputMode="numeric"
          ltr
          className="w-40"
        />
        <FormField<ShiftFormValues>
          name="break_minutes"
          label={t('staff.shifts.break')}
          inputMode="numeric"
          ltr
          className="w-40"
        />
      </div>
      <SwitchField<ShiftFormValues> name="paid_break" label={t('staff.shifts.paidBreak')} framed />
      <details open={otOpen || hasErrorIn(OT_FIELDS)} className="rounded-md border border-border p-3">
        <summary className="cursor-pointer text-sm font-medium">{t('staff.shifts.otSection')}</summary>
        <div className="mt-3 flex flex-wrap gap-3">
          <FormField<ShiftFormValues>
            name="overtime_threshold_minutes"
            label={t('staff.shifts.otAfter')}
            inputMode="numeric"
            ltr
            className="w-48"
          />
          <FormField<ShiftFormValues>
            name="overtime_multiplier"
            label={t('staff.shifts.otMultiplier')}
            inputMode="decimal"
            ltr
            className="w-48"
          />
          <FormField<ShiftFormValues>
            name="ot_day_multiplier"
            label={t('staff.shifts.otDay')}
            placeholder={t('staff.shifts.branchRules')}
            inputMode="decimal"
            ltr
            className="w-48"
          />
          <FormField<ShiftFormValues>
            name="ot_night_multiplier"
            label={t('staff.shifts.otNight')}
            placeholder={t('staff.shifts.branchRules')}
            inputMode="decimal"
            ltr
            className="w-48"
          />
          <FormField<ShiftFormValues>
            name="half_day_threshold_minutes"
            label={t('staff.shifts.halfDay')}
            placeholder={t('staff.shifts.halfShift')}
            inputMode="numeric"
            ltr
            className="w-48"
          />
          <FormField<ShiftFormValues>
            name="checkin_window_minutes"
            label={t('staff.shifts.checkinWindow')}
            inputMode="numeric"
            ltr
            className="w-48"
          />
        </div>
      </details>
      <FormSection title={t('staff.shifts.state')}>
        <SwitchField<ShiftFormValues> name="is_active" label={t('staff.shifts.active')} framed />
      </FormSection>
      <FormActions saving={create.isPending || update.isPending} onCancel={onDone} />
    </Form>
  )
}
