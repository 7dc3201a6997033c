import { PencilIcon } from 'lucide-react'
import { useState } from 'react'
import { useTranslation } from 'react-i18next'
import { Button } from '@/app/ui/button'
import type { RoleRecord } from '@/screens/access/roles/roles-model'
import { roleName } from '@/screens/access/roles/roles-model'
import { assignmentBranchNames, joinNames, type AssignmentRecord } from '../person-model'
import { RoleChecklist } from './RoleChecklist'

export type Place = { id: string; name: string }

export type PersonRolesProps = {
  userId: string
  assignments: readonly AssignmentRecord[]
  roles: readonly RoleRecord[] | undefined
  branches: readonly Place[]
  readOnly: boolean
}

/** "Roles": what the person holds and where; "Edit" turns it into the checklist. */
export function PersonRoles({ userId, assignments, roles, branches, readOnly }: PersonRolesProps) {
  const { t, i18n } = useTranslation()
  const [editing, setEditing] = useState(false)

  function placesOf(a: AssignmentRecord): string {
    if (a.all_branches) return t('access.person.allBranches')
    return joinNames(assignmentBranchNames(a, branches), i18n.language)
  }

  return (
    <section aria-labelledby="person-roles-title" className="flex flex-col gap-3">
      <div className="flex items-center justify-between gap-2">
        <h3 id="person-roles-title" className="text-sm font-semibold">
          {t('access.person.roles')}
        </h3>
        {!editing && !readOnly ? (
          <Button type="button" variant="outline" size="sm" onClick={() => setEditing(true)}>
            <PencilIcon aria-hidden />
            {t('access.person.edit')}
          </Button>
        ) : null}
      </div>
      {editing ? (
        <RoleChecklist
          userId={userId}
          assignments={assignments}
          roles={roles ?? []}
          branches={branches}
          onDone={() => setEditing(false)}
        />
      ) : assignments.length === 0 ? (
        <p className="text-sm text-muted-foreground">{t('access.person.noRoles')}</p>
      ) : (
        <ul className="flex flex-col gap-1">
          {assignments.map((a) => (
            <li key={a.id} className="text-sm">
              <span className="font-medium">
                {roleName({ name_en: a.role_name_en, name_ar: a.role_name_ar }, i18n.language)}
              </span>
              <span className="text-muted-foreground">
                {' · '}
                {placesOf(a)}
              </span>
            </li>
          ))}
        </ul>
      )}
    </section>
  )
}
