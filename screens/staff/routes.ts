import { field, listSearch } from '@/app/routes/list-search'
import { screenRoute } from '@/app/routes/screen-route'

export const staffSetupRoute = screenRoute({
  path: '/staff/setup',
  titleKey: 'pages.staffSetup',
  title: 'Staff set-up',
})

export const employeesRoute = screenRoute({
  path: '/staff/employees',
  titleKey: 'pages.employees',
  title: 'Employees',
  list: true,
  validateSearch: listSearch({
    status: field.enum(['active', 'suspended', 'terminated', '']),
    dept: field.string(),
    q: field.string(),
    sort: field.sort(),
    page: field.page(),
  }),
})

export const attendanceRoute = screenRoute({
  path: '/staff/attendance',
  titleKey: 'pages.attendance',
  title: 'Attendance',
  list: true,
  validateSearch: listSearch({
    from: field.date(),
    to: field.date(),
    status: field.enum(['present', 'late', 'half_day', 'absent', 'on_leave', '']),
    person: field.string(),
    q: field.string(),
    sort: field.sort(),
    page: field.page(),
  }),
})

export const shiftsRoute = screenRoute({
  path: '/staff/shifts',
  titleKey: 'pages.shifts',
  title: 'Work shifts',
})

export const teamRoute = screenRoute({ path: '/staff/team', titleKey: 'pages.team', title: 'Team' })

export const approvalsRoute = screenRoute({
  path: '/staff/approvals',
  titleKey: 'pages.approvals',
  title: 'Approvals',
  list: true,
  validateSearch: listSearch({
    section: field.enum(['all', 'requests', 'money', 'shifts'], { keepsPage: true }),
  }),
})

export const scheduleRoute = screenRoute({
  path: '/staff/schedule',
  titleKey: 'pages.schedule',
  title: 'Schedule',
  list: true,
  validateSearch: listSearch({
    week: field.date(),
    coverage: field.bool({ keepsPage: true }),
    branch: field.string(),
  }),
})

export const requestsRoute = screenRoute({
  path: '/staff/requests',
  titleKey: 'pages.requests',
  title: 'Requests',
  list: true,
  validateSearch: listSearch({
    status: field.enum(['pending', 'approved', 'rejected', 'cancelled', 'all'], { default: 'pending' }),
    kind: field.enum(['leave', 'late_arrival', 'early_departure', 'excuse', 'mission', 'correction', ''], {
      default: '',
    }),
  }),
})

export const payrollRoute = screenRoute({
  path: '/staff/payroll',
  titleKey: 'pages.payroll',
  title: 'Payroll',
  list: true,
  validateSearch: listSearch({
    tab: field.enum(['payslips', 'lines', 'advances', 'expenses', 'history'], { keepsPage: true }),
    month: field.string(),
  }),
})

export const staffReportsRoute = screenRoute({
  path: '/staff/reports',
  titleKey: 'pages.staffReports',
  title: 'Staff reports',
  list: true,
  validateSearch: listSearch({
    from: field.date(),
    to: field.date(),
    tab: field.enum(['attendance', 'labour', 'payroll', 'advances', ''], { keepsPage: true }),
  }),
})

export const staffRulesRoute = screenRoute({
  path: '/staff/rules',
  titleKey: 'pages.staffRules',
  title: 'Staff rules',
  list: true,
  validateSearch: listSearch({ for: field.string() }),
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
