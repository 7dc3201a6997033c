import axios from 'axios'
import i18next from 'i18next'
import { dateTime, time } from '@/app/format/dates'
import { localeOf } from '@/app/format/numbers'
import { preferencesStore, type Language } from '@/app/preferences/app-preferences'

// From a failed request to the text the user reads, in their language. The message table lives in the
// `errors` text tables (errors.codes.<CODE>[_variant]); placeholders are formatted first, then the most
// specific variant that the table has is chosen, then the server's own text, then a message by status.

export type ErrorBody = { code?: unknown; vars?: unknown; error?: unknown; message?: unknown }
export type ErrorContext = {
  /** The caller's label for the `field` placeholder. */
  fieldLabel?: string
  /** Picks REASON_REQUIRED_<reasonFor>. */
  reasonFor?: string
  /** The failing form picks a whole month rather than a day. */
  monthForm?: boolean
}

export const STALE_REFUSALS: ReadonlySet<string> = new Set([
  'REQUEST_ALREADY_DECIDED', 'ALREADY_DECIDED', 'FLAG_HANDLED', 'ALREADY_CLAIMED', 'CLAIM_ALREADY_DECIDED',
  'NO_PENDING_CLAIM', 'SWAP_STALE', 'SUGGESTION_STALE', 'NO_CLAIM_WAITING', 'NO_SWAP_WAITING',
  'NO_SWAP_TO_CANCEL', 'OPEN_SHIFT_CLOSED', 'NO_COVER_WAITING', 'NO_OVERTIME_WAITING', 'PAYSLIP_ALREADY_PAID',
  'TRANSFER_CHANGED', 'TRANSFER_STEP_NOT_OPEN', 'RECORD_CHANGED',
  'FLAG_ALREADY_REVIEWED',
  'STOCKTAKE_NOT_OPEN', 'PURCHASE_ORDER_NOT_OPEN',
])

/** Refusals that only the provider can lift; their notification offers "Contact Tavro". */
export const PROVIDER_ONLY: Readonly<Record<string, string>> = {
  ORG_CURRENCY_LOCKED: 'errors.contact.currency',
  ORG_FIELD_TAVRO_ONLY: 'errors.contact.setting',
}

const SHIFT_SETTING_FIELDS = new Set([
  'grace_minutes', 'break_minutes', 'overtime_threshold_minutes', 'checkin_window_minutes',
  'half_day_threshold_minutes', 'overtime_multiplier', 'ot_day_multiplier', 'ot_night_multiplier',
])
const PERIOD_PHASES = new Set(['draft', 'generated', 'paid', 'closed'])
const STATUS_WORD = /^(Unauthorized|Forbidden|Not found|Bad request|Conflict|Service unavailable|Database error):\s/i
const ARABIC_LETTER = /[\u0600-\u06FF]/

type Translate = (key: string, options?: Record<string, unknown>) => string

export type MessageEnv = {
  t: Translate
  exists: (key: string) => boolean
  language: Language
  zone: string
}

function defaultEnv(): MessageEnv {
  return {
    t: (key, options) => i18next.t(key, options) as string,
    exists: (key) => i18next.exists(key),
    language: i18next.language === 'ar' ? 'ar' : 'en',
    zone: preferencesStore.get().activeTimezone,
  }
}

const isRecord = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v)

function weekdayName(language: Language, day: number): string {
  if (!Number.isInteger(day) || day < 0 || day > 6) return String(day)
  // 2023-01-01 was a Sunday (day 0).
  return new Intl.DateTimeFormat(localeOf(language), { weekday: 'long', timeZone: 'UTC' }).format(
    new Date(Date.UTC(2023, 0, 1 + day)),
  )
}

function businessDay(language: Language, text: string): string {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text)
  if (!m) return text
  const day = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])))
  return new Intl.DateTimeFormat(localeOf(language), {
    day: '2-digit', month: 'short', year: 'numeric', timeZone: 'UTC',
  }).format(day)
}

function safely(format: () => string, fallback: string): string {
  try {
    return format()
  } catch {
    return fallback
  }
}

/** The placeholder values as the message shows them. */
export function formatVars(
  code: string | undefined,
  vars: Record<string, unknown>,
  context: ErrorContext,
  env: MessageEnv,
): Record<string, unknown> {
  const out: Record<string, unknown> = {}
  const periodCode = code?.startsWith('PERIOD_') ?? false
  for (const [key, value] of Object.entries(vars)) {
    if (periodCode && (key === 'status' || key === 'from' || key === 'to') && typeof value === 'string' && PERIOD_PHASES.has(value)) {
      out[key] = env.t(`errors.periodPhase.${value}`)
    } else if (key === 'date' && typeof value === 'string') {
      out[key] = businessDay(env.language, value)
    } else if (key === 'days' && Array.isArray(value)) {
      out[key] = value.map((d) => weekdayName(env.language, Number(d))).join(', ')
    } else if (key === 'day_of_week' && typeof value === 'number') {
      out[key] = weekdayName(env.language, value)
    } else if (key === 'status' && typeof value === 'string' && code !== 'STATUS_UNKNOWN') {
      out[key] = env.exists(`staff.req_${value}`) ? env.t(`staff.req_${value}`) : value
    } else if (key === 'names' && Array.isArray(value)) {
      out[key] = value.join(', ')
    } else if (key === 'at' && typeof value === 'string') {
      out[key] = safely(() => dateTime(env.language, env.zone, value), value)
    } else if (key.endsWith('_at') && typeof value === 'string') {
      out[key] = safely(() => time(env.language, env.zone, value), value)
    } else {
      out[key] = value
    }
  }
  if ('field' in vars) {
    if (context.fieldLabel) out.field = context.fieldLabel
    else if (code === 'SHIFT_SETTING_INVALID' && typeof vars.field === 'string' && SHIFT_SETTING_FIELDS.has(vars.field))
      out.field = env.t(`errors.shiftField.${vars.field}`)
  }
  return out
}

/** The table entry to look up: the most specific variant for the code, vars and context. */
export function chooseVariant(code: string, vars: Record<string, unknown>, context: ErrorContext): string {
  if (code === 'REASON_REQUIRED' && context.reasonFor) return `REASON_REQUIRED_${context.reasonFor}`
  if (code === 'PERIOD_CLOSED' && context.monthForm)
    return vars.paid === true ? 'PERIOD_CLOSED_paid_month' : 'PERIOD_CLOSED_month'
  if (code === 'CANCEL_REASON_REQUIRED' && vars.status === 'approved') return 'CANCEL_REASON_REQUIRED_approved'
  if (code === 'OPEN_SHIFT_CLOSED' && (vars.status === 'filled' || vars.status === 'cancelled'))
    return `OPEN_SHIFT_CLOSED_${vars.status}`
  if (code === 'PERIOD_CLOSED' && vars.paid === true) return 'PERIOD_CLOSED_paid'
  if (code === 'SETTING_OUT_OF_RANGE') {
    if (Array.isArray(vars.allowed)) return 'SETTING_OUT_OF_RANGE_choice'
    if (vars.min_inclusive === false) return 'SETTING_OUT_OF_RANGE_above'
    if (vars.max_inclusive === false) return 'SETTING_OUT_OF_RANGE_below'
    return code
  }
  if ((code === 'ALREADY_ROSTERED' || code === 'SHIFT_DAYS_IN_USE') && typeof vars.name === 'string')
    return `${code}_named`
  if (code === 'SHIFTS_OVERLAP' && typeof vars.a === 'string') return 'SHIFTS_OVERLAP_named'
  if (code === 'ADVANCE_OVER_CAP' && !('more_egp' in vars) && vars.over_cap === true) return 'ADVANCE_OVER_CAP_owner'
  return code
}

// Provider-only refusals register their message with the contact text, so the notification layer can
// offer "Contact Tavro" when it shows that exact message.
const contactByMessage = new Map<string, string>()

/** The prefilled support-chat text for a message from a provider-only refusal, if it is one. */
export function contactActionFor(message: string): string | undefined {
  return contactByMessage.get(message)
}

function statusOf(error: unknown): number | undefined {
  return axios.isAxiosError(error) ? error.response?.status : undefined
}

export function getErrorMessage(error: unknown, context: ErrorContext = {}, env: MessageEnv = defaultEnv()): string {
  const { t, exists, language } = env
  if (!axios.isAxiosError(error)) {
    if (error instanceof Error && error.message) return error.message
    if (isRecord(error) && typeof error.message === 'string' && error.message) return error.message
    return t('errors.unexpected')
  }
  const response = error.response
  const body: ErrorBody = isRecord(response?.data) ? (response.data as ErrorBody) : {}
  const code = typeof body.code === 'string' && body.code !== '' ? body.code : undefined
  const vars = isRecord(body.vars) ? body.vars : {}

  if (code) {
    const values = formatVars(code, vars, context, env)
    const variant = chooseVariant(code, vars, context)
    const key = exists(`errors.codes.${variant}`) ? `errors.codes.${variant}` : `errors.codes.${code}`
    if (exists(key)) {
      const message = t(key, values)
      const contactKey = PROVIDER_ONLY[code]
      if (contactKey) contactByMessage.set(message, t(contactKey))
      return message
    }
  }
  const status = response?.status
  if (!code && status === 429) return t('errors.codes.RATE_LIMITED')
  if (!code && status === 403) return t('errors.status.forbidden')

  const serverText =
    typeof body.error === 'string' && body.error.trim() !== ''
      ? body.error.replace(STATUS_WORD, '')
      : typeof body.message === 'string' && body.message.trim() !== ''
        ? body.message
        : undefined
  if (serverText && !(language === 'ar' && !ARABIC_LETTER.test(serverText))) return serverText

  if (!response) return t('errors.network')
  if (status === 401) return t('errors.status.unauthorized')
  if (status === 403) return t('errors.status.forbidden')
  if (status === 404) return t('errors.status.notFound')
  if (status === 409) return t('errors.status.conflict')
  if (status === 400 || status === 422) return t('errors.status.invalid')
  if (status !== undefined && status >= 500) return t('errors.status.server')
  return error.message || t('errors.unexpected')
}

export function isRateLimited(error: unknown): boolean {
  return statusOf(error) === 429
}

/** The refusal means someone changed the thing first: the screen reloads its data instead of failing. */
export function isStaleRefusal(error: unknown): boolean {
  if (!axios.isAxiosError(error)) return false
  const data = error.response?.data as ErrorBody | undefined
  return typeof data?.code === 'string' && STALE_REFUSALS.has(data.code)
}
