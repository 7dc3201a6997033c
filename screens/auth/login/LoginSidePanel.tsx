import { useTranslation } from 'react-i18next'
import { usePrefersReducedMotion } from '@/app/preferences/reduced-motion'

const PARTS = ['till', 'kitchen', 'dashboard', 'ordering', 'rewards', 'pelto'] as const

/** The wide-screen side panel: product, tagline, the page's title, the product's parts and the rights notice. */
export function LoginSidePanel() {
  const { t } = useTranslation()
  const reducedMotion = usePrefersReducedMotion()
  return (
    <aside className="hidden w-[44%] max-w-xl flex-col justify-between bg-primary p-10 text-primary-foreground lg:flex">
      <div className="flex items-center gap-3">
        <img src="/Icon.svg" alt="" className="size-10 rounded-lg" />
        <div>
          <p className="text-lg font-semibold">{t('common.productName')}</p>
          <p className="text-sm opacity-80">{t('auth.tagline')}</p>
        </div>
      </div>
      <div>
        <h2 className="text-3xl font-semibold">{t('auth.title')}</h2>
        <p className="mt-2 opacity-80">{t('auth.subtitle')}</p>
        {!reducedMotion && (
          <ul aria-hidden className="mt-10 grid grid-cols-3 gap-3" data-testid="login-parts">
            {PARTS.map((part, i) => (
              <li
                key={part}
                className="relative overflow-hidden rounded-lg px-3 py-4 text-center text-sm font-medium"
              >
                {/* The tile's ground pulses; its text stays at full contrast. */}
                <span
                  className="absolute inset-0 animate-pulse bg-primary-foreground/10"
                  style={{ animationDelay: `${i * 300}ms`, animationDuration: '3s' }}
                />
                <span className="relative">{t(`auth.parts.${part}`)}</span>
              </li>
            ))}
          </ul>
        )}
      </div>
      <p className="text-xs opacity-70">
        {t('layout.footer.rights', { year: new Date().getFullYear(), product: t('common.productName') })}
      </p>
    </aside>
  )
}
