import { lazyRouteComponent } from '@tanstack/react-router'
import { field, type ListSpec } from '@/app/routes/list-search'
import { screenRoute } from '@/app/routes/screen-route'

export const staffSetupRoute = screenRoute({
  path: '/staff/setup',
  titleKey: 'pages.staffSetup',
  title: 'Staff set-up',
  requires: {
    any: ['hr.rules.edit'],
    reasonKey: 'staff.setup.restricted',
    reason: 'Set-up is for whoever sets the rules (the owner, unless they gave it to someone).',
  },
  requiresOrg: true,
  component: lazyRouteComponent(() => import('./setup/Setup'), 'Setup'),
})

export const employeesFilters = {
  status: field.enum(['active', 'suspended', 'terminated', '']),
  dept: field.string(),
  q: field.string(),
  sort: field.sort(),
  page: field.page(),
} satisfies ListSpec

// `edit` opens the dialog: "new", "user:<account id>" (Make employee) or a person's id.
export const employeesRoute = screenRoute({
  path: '/staff/employees',
  titleKey: 'pages.employees',
  title: 'Employees',
  filters: employeesFilters,
  extraSearch: ['edit'],
  requires: {
    any: ['hr.staff.read', 'hr.staff.create', 'hr.staff.edit'],
    reasonKey: 'employees.restricted',
    reason: 'Only people who can see staff records can open this page.',
  },
  requiresOrg: true,
  load: async ({ queryClient }) => {
    const { employeesQueryOptions } = await import('./employees/queries')
    return queryClient.ensureQueryData(employeesQueryOptions())
  },
  component: lazyRouteComponent(() => import('./employees/Employees'), 'Employees'),
})

export const attendanceFilters = {
  from: field.date(),
  to: field.date(),
  status: field.enum(['present', 'late', 'half_day', 'absent', 'on_leave', '']),
  person: field.string(),
  q: field.string(),
  sort: field.sort(),
  page: field.page(),
} satisfies ListSpec

export const attendanceRoute = screenRoute({
  path: '/staff/attendance',
  titleKey: 'pages.attendance',
  title: 'Attendance',
  filters: attendanceFilters,
})

export const shiftsRoute = screenRoute({
  path: '/staff/shifts',
  titleKey: 'pages.shifts',
  title: 'Work shifts',
  extraSearch: ['edit'],
  requires: {
    any: ['hr.schedule.read'],
    reasonKey: 'staff.shifts.restricted',
    reason: 'Only people who can see the schedule can open this page.',
  },
  requiresOrg: true,
  load: async ({ queryClient }) => {
    const { shiftsQueryOptions } = await import('./shifts/queries')
    return queryClient.ensureQueryData(shiftsQueryOptions())
  },
  component: lazyRouteComponent(() => import('./shifts/Shifts'), 'Shifts'),
})

export const teamRoute = screenRoute({ path: '/staff/team', titleKey: 'pages.team', title: 'Team' })

export const approvalsFilters = {
  section: field.enum(['all', 'requests', 'money', 'shifts'], { keepsPage: true }),
} satisfies ListSpec

export const approvalsRoute = screenRoute({
  path: '/staff/approvals',
  titleKey: 'pages.approvals',
  title: 'Approvals',
  filters: approvalsFilters,
})

export const scheduleFilters = {
  week: field.date(),
  coverage: field.bool({ keepsPage: true }),
  branch: field.string(),
} satisfies ListSpec

export const scheduleRoute = screenRoute({
  path: '/staff/schedule',
  titleKey: 'pages.schedule',
  title: 'Schedule',
  filters: scheduleFilters,
})

export const requestsFilters = {
  status: field.enum(['pending', 'approved', 'rejected', 'cancelled', 'all'], { default: 'pending' }),
  kind: field.enum(['leave', 'late_arrival', 'early_departure', 'excuse', 'mission', 'correction', ''], {
    default: '',
  }),
} satisfies ListSpec

export const requestsRoute = screenRoute({
  path: '/staff/requests',
  titleKey: 'pages.requests',
  title: 'Requests',
  filters: requestsFilters,
})

export const payrollFilters = {
  tab: field.enum(['payslips', 'lines', 'advances', 'expenses', 'history'], { keepsPage: true }),
  month: field.string(),
} satisfies ListSpec

export const payrollRoute = screenRoute({
  path: '/staff/payroll',
  titleKey: 'pages.payroll',
  title: 'Payroll',
  filters: payrollFilters,
})

export const staffReportsFilters = {
  from: field.date(),
  to: field.date(),
  tab: field.enum(['attendance', 'labour', 'payroll', 'advances', ''], { keepsPage: true }),
} satisfies ListSpec

export const staffReportsRoute = screenRoute({
  path: '/staff/reports',
  titleKey: 'pages.staffReports',
  title: 'Staff reports',
  filters: staffReportsFilters,
})

export const staffRulesFilters = { for: field.string() } satisfies ListSpec

export const staffRulesRoute = screenRoute({
  path: '/staff/rules',
  titleKey: 'pages.staffRules',
  title: 'Staff rules',
  filters: staffRulesFilters,
  requires: {
    any: ['hr.rules.view', 'hr.rules.edit'],
    reasonKey: 'staff.rules.restricted',
    reason: 'The owner sets the rules. Ask them for access to see them.',
  },
  requiresOrg: true,
  load: async ({ queryClient, search }) => {
    const { rulesForQueryOptions } = await import('./rules/queries')
    return queryClient.ensureQueryData(rulesForQueryOptions(search.for))
  },
  component: lazyRouteComponent(() => import('./rules/StaffRules'), 'StaffRules'),
})

export const staffRoutes = [
  staffSetupRoute,
  employeesRoute,
  attendanceRoute,
  shiftsRoute,
  teamRoute,
  approvalsRoute,
  scheduleRoute,
  requestsRoute,
  payrollRoute,
  staffReportsRoute,
  staffRulesRoute,
]
