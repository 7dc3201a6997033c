import { useState, type ReactNode } from 'react'
import { useWatch } from 'react-hook-form'
import { useTranslation } from 'react-i18next'
import type { AttendanceRules, AttendanceRulesUpdate } from '@/app/api/generated/model'
import { useConfirm } from '@/app/components/confirm-dialog'
import { notify } from '@/app/components/notify'
import { useFormat } from '@/app/format'
import { Button } from '@/app/ui/button'
import { Form, FormSection, useZodForm } from '@/app/ui/form'
import { previewAbsence, previewLate } from '../preview'
import {
  branchBody,
  businessBody,
  changeLines,
  readNumber,
  rulesFormSchema,
  tierOf,
  valuesFromRules,
  type RulesFormValues,
} from '../rules-form'
import { useRulesMutations } from '../queries'
import { BranchOverrides } from './BranchOverrides'
import { ChangeList } from './ChangeList'
import { LadderEditor } from './LadderEditor'
import { LadderPreview } from './LadderPreview'
import { RuleFields } from './RuleFields'

export type RulesFormProps = {
  loaded: AttendanceRules
  branchName?: string
  mayEdit: boolean
  mayGender: boolean
}

export function RulesForm({ loaded, branchName, mayEdit, mayGender }: RulesFormProps) {
  const { t } = useTranslation()
  const format = useFormat()
  const confirm = useConfirm()
  const { save, follow } = useRulesMutations()
  const [{ values: initial, suggested }] = useState(() => valuesFromRules(loaded, mayEdit))
  const form = useZodForm(rulesFormSchema, initial)
  const [back, setBack] = useState<ReadonlySet<string>>(new Set())
  const [minutes, setMinutes] = useState('20')
  const [salary, setSalary] = useState('12000')
  const [shiftHours, setShiftHours] = useState('8')
  const values = useWatch({ control: form.control }) as RulesFormValues
  const branch = loaded.branch_id !== null
  const name = format.isolateText(branchName ?? '')

  const rows = (values.late_deduction_tiers ?? []).map(tierOf)
  const ladder = rows.filter((r) => r !== null)
  const example = {
    salary: Math.round((readNumber(salary) ?? 0) * 100),
    workingDays: readNumber(values.working_days_per_month ?? '') ?? 0,
    shiftMinutes: Math.round(Math.min(24, Math.max(1, readNumber(shiftHours) ?? 8)) * 60),
  }
  // Costs and the highlighted rung by position as shown; a rung still being typed costs nothing yet.
  const costs = rows.map((r) => (r ? previewLate(ladder, Math.max(1, r.from_minutes), example).piastres : 0))
  const lateness = Math.min(1440, Math.max(0, Math.round(readNumber(minutes) ?? 0)))
  const highlighted = ladder.length === rows.length ? previewLate(ladder, lateness, example).rung : null
  const dirty = form.formState.isDirty || back.size > 0
  const hasErrors = Object.keys(form.formState.errors).length > 0

  async function send(body: AttendanceRulesUpdate) {
    const firstSave = !branch && !loaded.rules_saved_at
    if (!firstSave) {
      const lines = changeLines(body, loaded)
      if (lines.length === 0) {
        notify.info(t('staff.rules.nothingChanged'))
        return
      }
      const ok = await confirm({
        title: branch ? t('staff.rules.confirmBranch', { name }) : t('staff.rules.confirmBusiness'),
        description: <ChangeList lines={lines} />,
        confirmLabel: t('staff.rules.saveChanges'),
      })
      if (!ok) return
    }
    await save.mutateAsync({ data: body })
  }

  async function handleSubmit(v: RulesFormValues) {
    const body = branch ? branchBody(v, loaded, back) : businessBody(v, loaded, mayGender)
    if (!body) {
      notify.info(t('staff.rules.nothingChanged'))
      return
    }
    await send(body)
  }

  async function handleFollow() {
    const ok = await confirm({
      title: t('staff.rules.followTitle', { name }),
      description: t('staff.rules.followBody'),
      confirmLabel: t('staff.rules.follow'),
    })
    if (ok) await follow.mutateAsync({ branchId: loaded.branch_id! }).catch(() => undefined)
  }

  let status: ReactNode = t('staff.rules.allSaved')
  if (hasErrors) status = t('staff.rules.fixToSave')
  else if (dirty) status = t('staff.rules.unsaved')
  else if (!branch && !loaded.rules_saved_at) status = t('staff.rules.notSavedYet')

  return (
    <Form form={form} onSubmit={handleSubmit} className="gap-6">
      <fieldset disabled={!mayEdit} className="flex flex-col gap-6">
        {branch ? (
          <BranchOverrides
            overridden={loaded.overridden}
            back={back}
            disabled={!mayEdit}
            onFollow={() => void handleFollow()}
            onToggle={(rule) =>
              setBack((prev) => {
                const next = new Set(prev)
                if (!next.delete(rule)) next.add(rule)
                return next
              })
            }
          />
        ) : null}
        <FormSection title={t('staff.rules.rule.late_deduction_tiers')}>
          {suggested ? <p className="text-sm text-primary">{t('staff.rules.suggested')}</p> : null}
          <LadderEditor costs={costs} highlighted={highlighted} />
        </FormSection>
      </fieldset>
      <LadderPreview
        ladder={ladder}
        example={example}
        minutes={minutes}
        onMinutesChange={setMinutes}
        salary={salary}
        onSalaryChange={setSalary}
        shiftHours={shiftHours}
        onShiftHoursChange={setShiftHours}
      />
      <fieldset disabled={!mayEdit} className="flex flex-col gap-6">
        <RuleFields
          branch={branch}
          mayGender={mayGender}
          absencePreview={previewAbsence(readNumber(values.absence_deduction_days ?? '') ?? 0, example)}
        />
      </fieldset>
      {mayEdit ? (
        <div className="sticky bottom-0 flex flex-wrap items-center justify-between gap-3 border-t border-border bg-background py-3">
          <p className="text-sm text-muted-foreground" role="status">
            {status}
          </p>
          <div className="flex gap-2">
            <Button
              type="button"
              variant="outline"
              disabled={!dirty}
              onClick={() => {
                form.reset(initial)
                setBack(new Set())
              }}
            >
              {t('staff.rules.discard')}
            </Button>
            <Button type="submit" busy={save.isPending}>
              {save.isPending ? t('common.saving') : t('common.save')}
            </Button>
          </div>
        </div>
      ) : null}
    </Form>
  )
}
