import { useRouter, useSearch } from '@tanstack/react-router'
import { EyeIcon, EyeOffIcon, LoaderCircleIcon } from 'lucide-react'
import { useState, type FormEvent } from 'react'
import { useTranslation } from 'react-i18next'
import axios from 'axios'
import { getErrorMessage } from '@/app/api/errors'
import { useLogin } from '@/app/api/generated/auth/auth'
import { notify } from '@/app/components/notify'
import { LanguageToggle } from '@/app/layout/language-toggle'
import { ThemeMenu } from '@/app/layout/theme-menu'
import { usePreferences } from '@/app/preferences/app-preferences'
import { safeRedirect } from '@/app/session/guard'
import { signIn, toUser } from '@/app/session/session'
import { Button } from '@/app/ui/button'
import { cn } from '@/app/ui/cn'
import { LoginSidePanel } from './LoginSidePanel'
import { validateLogin, type LoginErrors, type LoginValues } from './login-form'

const inputClass =
  'h-10 w-full rounded-md border border-border bg-background px-3 text-sm outline-none focus-visible:ring-2 focus-visible:ring-ring aria-invalid:border-destructive'

export function LoginPage() {
  const { t } = useTranslation()
  const router = useRouter()
  const search = useSearch({ strict: false }) as { redirect?: string }
  const language = usePreferences((p) => p.language)
  const [values, setValues] = useState<LoginValues>({ email: '', password: '' })
  const [errors, setErrors] = useState<LoginErrors>({})
  const [showPassword, setShowPassword] = useState(false)
  // Its failure has a message of its own ("Invalid credentials"), so the cache's one error toast stays quiet.
  const login = useLogin({ mutation: { meta: { quietError: true } } })

  function handleChange(name: keyof LoginValues, value: string) {
    setValues((v) => ({ ...v, [name]: value }))
    if (errors[name]) setErrors((e) => ({ ...e, [name]: undefined }))
  }

  function handleSubmit(event: FormEvent) {
    event.preventDefault()
    const found = validateLogin(values)
    setErrors(found)
    if (Object.keys(found).length > 0) return
    login.mutate(
      { data: { email: values.email.trim(), password: values.password } },
      {
        onSuccess: (answer) => {
          const user = toUser(answer.user)
          if (!answer.token || !user) {
            notify.error(t('errors.unexpected'))
            return
          }
          signIn(answer.token, user)
          router.history.push(safeRedirect(search.redirect))
        },
        onError: (error) => {
          const invalid = axios.isAxiosError(error) && error.response?.status === 401
          notify.error(invalid ? t('errors.invalidCredentials') : getErrorMessage(error))
        },
      },
    )
  }

  return (
    <div className="flex min-h-svh bg-background text-foreground">
      <LoginSidePanel />
      <main className="flex flex-1 flex-col">
        <div className="flex items-center justify-end gap-1 p-4">
          <LanguageToggle />
          <ThemeMenu />
        </div>
        <div className="flex flex-1 items-center justify-center px-6 pb-16">
          <div className="w-full max-w-sm">
            <img
              src={language === 'ar' ? '/tavro_ar.svg' : '/tavro.svg'}
              alt={t('common.productName')}
              className="mb-8 h-9 dark:invert"
            />
            <h1 className="text-2xl font-semibold">{t('auth.title')}</h1>
            <p className="mt-1 text-sm text-muted-foreground">{t('auth.subtitle')}</p>
            <form className="mt-8 flex flex-col gap-5" noValidate onSubmit={handleSubmit}>
              <div className="flex flex-col gap-1.5">
                <label htmlFor="login-email" className="text-sm font-medium">
                  {t('auth.email')}
                </label>
                <input
                  id="login-email"
                  type="email"
                  dir="ltr"
                  autoComplete="username"
                  placeholder={t('auth.emailPlaceholder')}
                  className={cn(inputClass, 'text-start rtl:text-end')}
                  value={values.email}
                  aria-invalid={errors.email ? true : undefined}
                  aria-describedby={errors.email ? 'login-email-error' : undefined}
                  onChange={(e) => handleChange('email', e.target.value)}
                />
                {errors.email && (
                  <p id="login-email-error" className="text-sm text-destructive">
                    {t(errors.email)}
                  </p>
                )}
              </div>
              <div className="flex flex-col gap-1.5">
                <label htmlFor="login-password" className="text-sm font-medium">
                  {t('auth.password')}
                </label>
                <div className="relative">
                  <input
                    id="login-password"
                    type={showPassword ? 'text' : 'password'}
                    dir="ltr"
                    autoComplete="current-password"
                    className={cn(inputClass, 'pe-10')}
                    value={values.password}
                    aria-invalid={errors.password ? true : undefined}
                    aria-describedby={errors.password ? 'login-password-error' : undefined}
                    onChange={(e) => handleChange('password', e.target.value)}
                  />
                  <Button
                    type="button"
                    variant="ghost"
                    size="icon"
                    className="absolute end-0.5 top-0.5 size-9"
                    aria-label={showPassword ? t('auth.hidePassword') : t('auth.showPassword')}
                    aria-pressed={showPassword}
                    onClick={() => setShowPassword((s) => !s)}
                  >
                    {showPassword ? <EyeOffIcon aria-hidden /> : <EyeIcon aria-hidden />}
                  </Button>
                </div>
                {errors.password && (
                  <p id="login-password-error" className="text-sm text-destructive">
                    {t(errors.password)}
                  </p>
                )}
              </div>
              <Button type="submit" size="lg" busy={login.isPending}>
                {login.isPending && <LoaderCircleIcon aria-hidden className="animate-spin" />}
                {t('auth.signIn')}
              </Button>
            </form>
            <p className="mt-6 text-center text-sm text-muted-foreground">
              {t('auth.noAccount')}{' '}
              <a href="/signup" className="font-medium text-primary hover:underline">
                {t('auth.signUp')}
              </a>
            </p>
          </div>
        </div>
      </main>
    </div>
  )
}
