import {
  ActivityIcon,
  ArmchairIcon,
  BadgePercentIcon,
  Building2Icon,
  CalculatorIcon,
  CalendarCheckIcon,
  ChartLineIcon,
  CoffeeIcon,
  CupSodaIcon,
  GiftIcon,
  KeyRoundIcon,
  LayersIcon,
  LayoutDashboardIcon,
  ListChecksIcon,
  MonitorSmartphoneIcon,
  PackageIcon,
  ReceiptIcon,
  ScaleIcon,
  SettingsIcon,
  ShieldCheckIcon,
  SparklesIcon,
  StoreIcon,
  UserCheckIcon,
  UsersIcon,
  UsersRoundIcon,
  UtensilsCrossedIcon,
  WarehouseIcon,
  WorkflowIcon,
  type LucideIcon,
} from 'lucide-react'

export type NavLeaf = {
  kind: 'leaf'
  /** Translation key of the label, and its English text. */
  labelKey: string
  label: string
  icon: LucideIcon
  to: string
  /**
   * Shown when the user holds any one of these (empty: shown to every signed-in user). Only for an entry
   * whose route declares no `requires`: otherwise the route's list is used, and the entry leaves this out.
   */
  permissions?: readonly string[]
  superAdminOnly?: boolean
  /** Shown only while the staff set-up checklist is loaded and incomplete (and the user holds a permission). */
  setupOnly?: boolean
}

export type NavFolder = {
  kind: 'folder'
  labelKey: string
  label: string
  icon: LucideIcon
  base: string
  leaves: readonly NavLeaf[]
}

export type NavEntry = NavLeaf | NavFolder

export type NavGroup = { key: string; labelKey: string; label: string; entries: readonly NavEntry[] }

const leaf = (
  labelKey: string,
  label: string,
  icon: LucideIcon,
  to: string,
  permissions?: readonly string[],
  flags: { superAdminOnly?: boolean; setupOnly?: boolean } = {},
): NavLeaf => ({ kind: 'leaf', labelKey, label, icon, to, ...(permissions ? { permissions } : {}), ...flags })

const menuRead = ['menu.items.read']

export const NAVIGATION: readonly NavGroup[] = [
  {
    key: 'overview',
    labelKey: 'nav.overview',
    label: 'Overview',
    entries: [leaf('nav.dashboard', 'Dashboard', LayoutDashboardIcon, '/')],
  },
  {
    key: 'sell',
    labelKey: 'nav.sell',
    label: 'Sell',
    entries: [
      leaf('nav.orders', 'Orders', ReceiptIcon, '/orders', ['orders.read']),
      leaf('nav.floor', 'Floor', ArmchairIcon, '/floor', ['floor.layout.read']),
      leaf('nav.bookings', 'Bookings', CalendarCheckIcon, '/bookings', ['bookings.read']),
      leaf('nav.tills', 'Tills', CalculatorIcon, '/tills', ['till.read']),
      leaf('nav.customers', 'Customers', UsersIcon, '/customers', ['customers.view']),
    ],
  },
  {
    key: 'catalog',
    labelKey: 'nav.catalog',
    label: 'Catalog',
    entries: [
      {
        kind: 'folder',
        labelKey: 'nav.menu',
        label: 'Menu',
        icon: UtensilsCrossedIcon,
        base: '/menu',
        leaves: [
          leaf('nav.menuItems', 'Items', UtensilsCrossedIcon, '/menu/items'),
          leaf('nav.menuGroups', 'Choice groups', UtensilsCrossedIcon, '/menu/groups', menuRead),
          leaf('nav.menuCombos', 'Combos', UtensilsCrossedIcon, '/menu/combos', menuRead),
          leaf('nav.menuDeals', 'Deals', UtensilsCrossedIcon, '/menu/deals', menuRead),
          leaf('nav.menuPricing', 'Pricing & Availability', UtensilsCrossedIcon, '/menu/pricing', [
            'menu.items.edit',
          ]),
          leaf('nav.menuBases', 'Recipe bases', UtensilsCrossedIcon, '/menu/bases', menuRead),
          leaf('nav.menuPackaging', 'Packaging rules', UtensilsCrossedIcon, '/menu/packaging', menuRead),
        ],
      },
      leaf('nav.discounts', 'Discounts', BadgePercentIcon, '/discounts', ['discounts.read']),
    ],
  },
  {
    key: 'zerind',
    labelKey: 'nav.zerind',
    label: 'Zerind',
    entries: [leaf('nav.zerindAsk', 'Ask', SparklesIcon, '/zerind', ['reports.read'])],
  },
  {
    key: 'reports',
    labelKey: 'nav.reports',
    label: 'Reports',
    entries: [
      leaf('nav.reportOperations', 'Operations', ActivityIcon, '/reports/operations', ['orders.read']),
      leaf('nav.reportFinancial', 'Financial', ChartLineIcon, '/reports/financial', [
        'orders.read',
        'inventory.read',
        'purchasing.orders.read',
      ]),
      leaf('nav.reportInventory', 'Inventory', PackageIcon, '/reports/inventory', ['inventory.read']),
      leaf('nav.reportLegal', 'Legal', ScaleIcon, '/reports/legal', ['reports.legal']),
      leaf('nav.reportLoyalty', 'Loyalty', GiftIcon, '/reports/loyalty', ['loyalty.members.list']),
      leaf('nav.reportBundles', 'Bundles', LayersIcon, '/reports/bundles', ['reports.bundles']),
      leaf('nav.reportStaff', 'Staff', UserCheckIcon, '/reports/staff', ['hr.attendance.read']),
      leaf('nav.reportStaffPool', 'Staff drinks', CoffeeIcon, '/reports/staff-pool', [
        'orders.staff_drink.record',
      ]),
      leaf('nav.reportTills', 'Tills', CalculatorIcon, '/reports/tills', ['till.read.branch']),
    ],
  },
  {
    key: 'inventory',
    labelKey: 'nav.inventory',
    label: 'Inventory',
    entries: [
      {
        kind: 'folder',
        labelKey: 'nav.inventoryFolder',
        label: 'Inventory',
        icon: WarehouseIcon,
        base: '/inventory',
        leaves: [
          leaf('nav.inventoryToday', 'Today', WarehouseIcon, '/inventory/today'),
          leaf('nav.inventoryCounts', 'Stock counts', WarehouseIcon, '/inventory/counts', [
            'inventory.counts.read',
          ]),
          leaf('nav.inventoryIngredients', 'Ingredients', WarehouseIcon, '/inventory/ingredients'),
          leaf('nav.inventoryPurchasing', 'Purchasing', WarehouseIcon, '/inventory/purchasing', [
            'purchasing.orders.read',
            'purchasing.suppliers.read',
          ]),
          leaf('nav.inventoryWaste', 'Waste', WarehouseIcon, '/inventory/waste'),
          leaf('nav.inventoryTransfers', 'Transfers', WarehouseIcon, '/inventory/transfers', [
            'inventory.transfers.read',
          ]),
          leaf('nav.inventorySettings', 'Settings', WarehouseIcon, '/inventory/settings'),
        ],
      },
    ],
  },
  {
    key: 'setup',
    labelKey: 'nav.setup',
    label: 'Setup',
    entries: [
      leaf('nav.settings', 'Settings', SettingsIcon, '/settings'),
      leaf('nav.branchSetup', 'Branch setup', WorkflowIcon, '/branch-setup', ['kitchen.stations.edit']),
      leaf('nav.loyalty', 'Loyalty', GiftIcon, '/settings/loyalty', ['loyalty.use', 'loyalty.members.list']),
      leaf('nav.staffPool', 'Staff drinks', CupSodaIcon, '/settings/staff-pool', [
        'org.settings.read',
        'org.settings.edit',
      ]),
    ],
  },
  {
    key: 'team',
    labelKey: 'nav.team',
    label: 'Team',
    entries: [
      {
        kind: 'folder',
        labelKey: 'nav.staff',
        label: 'Staff',
        icon: UsersRoundIcon,
        base: '/staff',
        leaves: [
          leaf('nav.staffSetup', 'Set-up', UsersRoundIcon, '/staff/setup', undefined, {
            setupOnly: true,
          }),
          leaf('nav.staffEmployees', 'Employees', UsersRoundIcon, '/staff/employees'),
          leaf('nav.staffAttendance', 'Attendance', UsersRoundIcon, '/staff/attendance', [
            'hr.attendance.read',
          ]),
          leaf('nav.staffShifts', 'Work shifts', UsersRoundIcon, '/staff/shifts'),
          leaf('nav.staffTeam', 'Team', UsersRoundIcon, '/staff/team', ['hr.attendance.read']),
          leaf('nav.staffApprovals', 'Approvals', UsersRoundIcon, '/staff/approvals', [
            'hr.leave.edit',
            'hr.attendance.edit',
            'hr.advances.decide',
            'hr.schedule.edit',
            'hr.shift_cover.confirm',
            'hr.overtime.approve',
            'hr.payroll.run',
          ]),
          leaf('nav.staffSchedule', 'Schedule', UsersRoundIcon, '/staff/schedule', ['hr.schedule.read']),
          leaf('nav.staffRequests', 'Requests', UsersRoundIcon, '/staff/requests', ['hr.leave.read']),
          leaf('nav.staffPayroll', 'Payroll', UsersRoundIcon, '/staff/payroll', [
            'hr.payroll.read',
            'hr.payroll.run',
          ]),
          leaf('nav.staffReports', 'Reports', UsersRoundIcon, '/staff/reports', [
            'hr.attendance.read',
            'hr.payroll.read',
          ]),
          leaf('nav.staffRules', 'Rules', UsersRoundIcon, '/staff/rules'),
        ],
      },
    ],
  },
  {
    key: 'admin',
    labelKey: 'nav.admin',
    label: 'Administration',
    entries: [
      leaf('nav.orgs', 'Organizations', Building2Icon, '/orgs', [], { superAdminOnly: true }),
      leaf('nav.branches', 'Branches', StoreIcon, '/branches'),
      leaf('nav.devices', 'Devices', MonitorSmartphoneIcon, '/devices', ['branches.edit', 'till.open']),
      leaf('nav.users', 'Users & Permissions', ShieldCheckIcon, '/access/users'),
    ],
  },
]

/**
 * Pages the palette finds that the sidebar reaches through another page (the access screens' tabs). Shown
 * by the same rules as the sidebar's entries (their routes' `requires`).
 */
export const PALETTE_EXTRAS: readonly NavGroup[] = [
  {
    key: 'admin',
    labelKey: 'nav.admin',
    label: 'Administration',
    entries: [
      leaf('pages.roles', 'Roles & Permissions', KeyRoundIcon, '/access/roles'),
      leaf('pages.review', 'Access review', ListChecksIcon, '/access/review'),
    ],
  },
]
