import { useNavigate } from '@tanstack/react-router'
import { CheckIcon, CircleIcon, LoaderCircleIcon } from 'lucide-react'
import { useEffect, useState, type FormEvent } from 'react'
import { useTranslation } from 'react-i18next'
import { regexes } from 'zod/v4/core'
import { getErrorMessage } from '@/app/api/errors'
import { useCompleteSignup, useStartSignup, useVerifySignup } from '@/app/api/generated/signup/signup'
import { notify } from '@/app/components/notify'
import { loadScreenTexts } from '@/app/i18n'
import { LanguageToggle } from '@/app/layout/language-toggle'
import { ThemeMenu } from '@/app/layout/theme-menu'
import { usePreferences } from '@/app/preferences/app-preferences'
import { signIn, toUser } from '@/app/session/session'
import { Button } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'
import { isCode, passwordChecks } from './signup-rules'

const inputClass =
  'h-10 w-full rounded-md border border-input bg-background px-3 text-sm outline-none focus-visible:ring-2 focus-visible:ring-ring aria-invalid:border-destructive'

type Values = { business_name: string; name: string; email: string; phone: string; password: string }
type Errors = Partial<Record<keyof Values, string>>

function validate(v: Values): Errors {
  const e: Errors = {}
  if (!v.business_name.trim()) e.business_name = 'auth.required'
  if (!v.name.trim()) e.name = 'auth.required'
  if (!v.email.trim()) e.email = 'auth.required'
  else if (!regexes.email.test(v.email.trim())) e.email = 'auth.invalidEmail'
  if (!v.phone.trim()) e.phone = 'auth.required'
  if (!passwordChecks(v.password).every((c) => c.met)) e.password = 'onboarding.signup.passwordWeak'
  return e
}

/** Sign-up: the business and its owner, a code sent to the e-mail, then straight into the set-up wizard. */
export function SignupPage() {
  const { t } = useTranslation()
  const navigate = useNavigate()
  const language = usePreferences((p) => p.language)
  const [textsReady, setTextsReady] = useState(false)
  const [values, setValues] = useState<Values>({
    business_name: '',
    name: '',
    email: '',
    phone: '',
    password: '',
  })
  const [errors, setErrors] = useState<Errors>({})
  const [signupId, setSignupId] = useState<string | null>(null)
  const [code, setCode] = useState('')
  const quiet = { mutation: { meta: { quietError: true } } }
  const start = useStartSignup(quiet)
  const verify = useVerifySignup(quiet)
  const complete = useCompleteSignup(quiet)

  useEffect(() => {
    void loadScreenTexts().then(() => setTextsReady(true))
  }, [language])

  function change(name: keyof Values, value: string) {
    setValues((v) => ({ ...v, [name]: value }))
    if (errors[name]) setErrors((e) => ({ ...e, [name]: undefined }))
  }

  function sendCode(event?: FormEvent) {
    event?.preventDefault()
    const found = validate(values)
    setErrors(found)
    if (Object.keys(found).length > 0) return
    start.mutate(
      {
        data: {
          business_name: values.business_name.trim(),
          name: values.name.trim(),
          email: values.email.trim(),
          phone: values.phone.trim(),
          password: values.password,
          language,
        },
      },
      {
        onSuccess: (answer) => {
          setSignupId(answer.signup_id)
          notify.success(t('onboarding.signup.codeSent', { email: values.email.trim() }))
        },
        onError: (error) => notify.error(getErrorMessage(error)),
      },
    )
  }

  function checkCode(event: FormEvent) {
    event.preventDefault()
    if (!signupId || !isCode(code)) return
    verify.mutate(
      { data: { signup_id: signupId, code } },
      {
        onSuccess: (proved) =>
          complete.mutate(
            { data: { signup_token: proved.signup_token } },
            {
              onSuccess: (answer) => {
                const user = toUser(answer.user)
                if (!user) return notify.error(t('errors.unexpected'))
                signIn(answer.token, user)
                void navigate({ to: '/onboarding' })
              },
              onError: (error) => notify.error(getErrorMessage(error)),
            },
          ),
        onError: (error) => notify.error(getErrorMessage(error)),
      },
    )
  }

  if (!textsReady) return null
  const field = (name: keyof Values, type: string, autoComplete: string, ltr = false) => (
    <div className="flex flex-col gap-1.5">
      <label htmlFor={`signup-${name}`} className="text-sm font-medium">
        {t(`onboarding.signup.fields.${name}`)}
      </label>
      <input
        id={`signup-${name}`}
        type={type}
        dir={ltr ? 'ltr' : undefined}
        autoComplete={autoComplete}
        className={cn(inputClass, ltr && 'text-start rtl:text-end')}
        value={values[name]}
        aria-invalid={errors[name] ? true : undefined}
        aria-describedby={
          [errors[name] ? `signup-${name}-error` : '', name === 'password' ? 'signup-password-rule' : '']
            .filter(Boolean)
            .join(' ') || undefined
        }
        onChange={(e) => change(name, e.target.value)}
      />
      {errors[name] && (
        <p id={`signup-${name}-error`} className="text-sm text-destructive">
          {t(errors[name])}
        </p>
      )}
    </div>
  )
  const busy = verify.isPending || complete.isPending

  return (
    <div className="flex min-h-svh flex-col bg-background text-foreground">
      <div className="flex items-center justify-end gap-1 p-4">
        <LanguageToggle />
        <ThemeMenu />
      </div>
      <main className="flex flex-1 items-start justify-center px-6 pb-16">
        <div className="w-full max-w-md">
          <img
            src={language === 'ar' ? '/tavro_ar.svg' : '/tavro.svg'}
            alt={t('common.productName')}
            className="mb-8 h-9 dark:invert"
          />
          {signupId === null ? (
            <>
              <h1 className="text-2xl font-semibold">{t('onboarding.signup.title')}</h1>
              <p className="mt-1 text-sm text-muted-foreground">{t('onboarding.signup.subtitle')}</p>
              <form className="mt-8 flex flex-col gap-4" noValidate onSubmit={sendCode}>
                {field('business_name', 'text', 'organization')}
                {field('name', 'text', 'name')}
                {field('email', 'email', 'email', true)}
                {field('phone', 'tel', 'tel', true)}
                {field('password', 'password', 'new-password', true)}
                <ul id="signup-password-rule" className="-mt-2 flex flex-col gap-1 text-sm">
                  {passwordChecks(values.password).map((c) => (
                    <li
                      key={c.key}
                      className={cn(
                        'flex items-center gap-2',
                        c.met ? 'text-success' : 'text-muted-foreground',
                      )}
                    >
                      {c.met ? (
                        <CheckIcon aria-hidden className="size-4" />
                      ) : (
                        <CircleIcon aria-hidden className="size-3" />
                      )}
                      {t(`onboarding.signup.rule.${c.key}`)}
                      <span className="sr-only">{c.met ? t('onboarding.signup.met') : ''}</span>
                    </li>
                  ))}
                </ul>
                <Button type="submit" size="lg" busy={start.isPending}>
                  {start.isPending && <LoaderCircleIcon aria-hidden className="animate-spin" />}
                  {t('onboarding.signup.submit')}
                </Button>
              </form>
              <p className="mt-6 text-center text-sm text-muted-foreground">
                {t('onboarding.signup.haveAccount')}{' '}
                <a href="/login" className="font-medium text-primary hover:underline">
                  {t('auth.signIn')}
                </a>
              </p>
            </>
          ) : (
            <>
              <h1 className="text-2xl font-semibold">{t('onboarding.signup.codeTitle')}</h1>
              <p className="mt-1 text-sm text-muted-foreground">
                {t('onboarding.signup.codeBody', { email: values.email.trim() })}
              </p>
              <form className="mt-8 flex flex-col gap-4" noValidate onSubmit={checkCode}>
                <div className="flex flex-col gap-1.5">
                  <label htmlFor="signup-code" className="text-sm font-medium">
                    {t('onboarding.signup.code')}
                  </label>
                  <input
                    id="signup-code"
                    inputMode="numeric"
                    autoComplete="one-time-code"
                    dir="ltr"
                    maxLength={6}
                    className={cn(inputClass, 'text-center text-lg tracking-[0.5em]')}
                    value={code}
                    onChange={(e) => setCode(e.target.value.replace(/[^0-9]/g, ''))}
                  />
                </div>
                <Button type="submit" size="lg" busy={busy} disabled={!isCode(code)}>
                  {busy && <LoaderCircleIcon aria-hidden className="animate-spin" />}
                  {t('onboarding.signup.verify')}
                </Button>
                <div className="flex justify-between text-sm">
                  <Button type="button" variant="link" onClick={() => setSignupId(null)}>
                    {t('onboarding.signup.changeDetails')}
                  </Button>
                  <Button type="button" variant="link" busy={start.isPending} onClick={() => sendCode()}>
                    {t('onboarding.signup.resend')}
                  </Button>
                </div>
              </form>
            </>
          )}
        </div>
      </main>
    </div>
  )
}
