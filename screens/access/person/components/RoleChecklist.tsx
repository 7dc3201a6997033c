import { useMemo, useState } from 'react'
import { useTranslation } from 'react-i18next'
import { notify } from '@/app/components/notify'
import { Button } from '@/app/ui/button'
import { roleName, type RoleRecord } from '@/screens/access/roles/roles-model'
import {
  assignmentsBody,
  draftFromAssignments,
  draftIsComplete,
  type AssignmentDraft,
  type AssignmentRecord,
  type RoleChoice,
} from '../person-model'
import { usePersonMutations } from '../queries'
import type { Place } from './PersonRoles'

export type RoleChecklistProps = {
  userId: string
  assignments: readonly AssignmentRecord[]
  roles: readonly RoleRecord[]
  branches: readonly Place[]
  onDone: () => void
}

/** Every role but the owner's, each held at all branches or at chosen ones; saving replaces the person's roles. */
export function RoleChecklist({ userId, assignments, roles, branches, onDone }: RoleChecklistProps) {
  const { t, i18n } = useTranslation()
  const { assignments: save } = usePersonMutations()
  const offered = useMemo(() => roles.filter((r) => r.kind !== 'org_admin'), [roles])
  const [draft, setDraft] = useState<AssignmentDraft>(() =>
    draftFromAssignments(assignments, new Set(offered.map((r) => r.id))),
  )

  function setRole(roleId: string, choice: RoleChoice | null) {
    setDraft((d) => {
      const next = { ...d }
      if (choice) next[roleId] = choice
      else delete next[roleId]
      return next
    })
  }

  async function handleSave() {
    try {
      await save.mutateAsync({ id: userId, data: assignmentsBody(draft) })
      notify.success(t('access.person.rolesSaved'))
      onDone()
    } catch {
      // Shown once by the mutation cache.
    }
  }

  return (
    <div className="flex flex-col gap-3">
      <ul className="flex flex-col divide-y divide-border rounded-md border border-border">
        {offered.map((role) => {
          const choice = draft[role.id]
          const name = roleName(role, i18n.language)
          return (
            <li key={role.id} className="flex flex-col gap-2 px-3 py-2">
              <label className="flex items-center gap-2 text-sm font-medium">
                <input
                  type="checkbox"
                  className="size-4 accent-primary"
                  checked={choice !== undefined}
                  onChange={(e) => setRole(role.id, e.target.checked ? { all: true, branchIds: [] } : null)}
                />
                {name}
              </label>
              {choice ? (
                <div className="flex flex-wrap gap-x-4 gap-y-1 ps-6 text-sm" role="group" aria-label={name}>
                  <label className="flex items-center gap-1.5">
                    <input
                      type="checkbox"
                      className="size-4 accent-primary"
                      checked={choice.all}
                      onChange={(e) => setRole(role.id, { all: e.target.checked, branchIds: [] })}
                    />
                    {t('access.person.allBranches')}
                  </label>
                  {choice.all
                    ? null
                    : branches.map((b) => (
                        <label key={b.id} className="flex items-center gap-1.5">
                          <input
                            type="checkbox"
                            className="size-4 accent-primary"
                            checked={choice.branchIds.includes(b.id)}
                            onChange={(e) =>
                              setRole(role.id, {
                                all: false,
                                branchIds: e.target.checked
                                  ? [...choice.branchIds, b.id]
                                  : choice.branchIds.filter((id) => id !== b.id),
                              })
                            }
                          />
                          {b.name}
                        </label>
                      ))}
                </div>
              ) : null}
            </li>
          )
        })}
      </ul>
      {draftIsComplete(draft) ? null : (
        <p className="text-xs text-destructive">{t('access.person.chooseBranch')}</p>
      )}
      <div className="flex justify-end gap-2">
        <Button type="button" variant="ghost" size="sm" onClick={onDone}>
          {t('common.cancel')}
        </Button>
        <Button
          type="button"
          size="sm"
          disabled={save.isPending || !draftIsComplete(draft)}
          onClick={() => void handleSave()}
        >
          {t('access.person.saveRoles')}
        </Button>
      </div>
    </div>
  )
}
