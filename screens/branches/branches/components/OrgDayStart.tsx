import { z } from 'zod'
import { useTranslation } from 'react-i18next'
import { useGetOrg, useUpdateOrg } from '@/app/api/generated/orgs/orgs'
import type { Org } from '@/app/api/generated/model'
import { dayStartMinutes } from '@/app/time/business-day'
import { Button } from '@/app/ui/button'
import { Form, FormField, useZodForm } from '@/app/ui/form'

export type OrgDayStartProps = { orgId: string }

type Values = { day_starts_at: string }

const schema = z.object({
  day_starts_at: z.string().refine((s) => dayStartMinutes(s) !== null, 'branches.validation.dayStart'),
})

/** The business's default day start: what new branches take and what "All branches" counts days by. */
export function OrgDayStart({ orgId }: OrgDayStartProps) {
  const org = useGetOrg(orgId)
  if (!org.data) return null
  return <OrgDayStartForm key={`${org.data.id}:${org.data.version}`} org={org.data} />
}

function OrgDayStartForm({ org }: { org: Org }) {
  const { t } = useTranslation()
  const update = useUpdateOrg({
    mutation: { meta: { invalidates: ['/orgs', '/branches'], successKey: 'branches.orgDayStart.saved' } },
  })
  const form = useZodForm<Values>(schema, { day_starts_at: org.day_starts_at })

  async function save(values: Values) {
    try {
      await update.mutateAsync({
        id: org.id,
        data: { day_starts_at: values.day_starts_at, version: org.version },
      })
    } catch {
      // Shown once by the mutation cache; what was typed stays.
    }
  }

  return (
    <section
      aria-labelledby="org-day-start"
      className="flex flex-col gap-2 rounded-lg border border-border p-4"
    >
      <h2 id="org-day-start" className="text-sm font-medium">
        {t('branches.orgDayStart.title')}
      </h2>
      <p className="text-xs text-muted-foreground">{t('branches.orgDayStart.hint')}</p>
      <Form form={form} onSubmit={save} className="flex-row items-end gap-3">
        <FormField<Values>
          name="day_starts_at"
          label={t('branches.orgDayStart.label')}
          type="time"
          min="00:00"
          max="05:59"
          ltr
        />
        <Button type="submit" variant="outline" disabled={form.formState.isSubmitting}>
          {t('common.save')}
        </Button>
      </Form>
    </section>
  )
}
