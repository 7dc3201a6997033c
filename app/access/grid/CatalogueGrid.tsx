import * as Collapsible from '@radix-ui/react-collapsible'
import { ChevronRightIcon } from 'lucide-react'
import { useMemo, useState, type ReactNode } from 'react'
import { useTranslation } from 'react-i18next'
import type { Capability } from '../catalogue'
import { capabilityText, gridLayout, groupTitle, type GridSection } from './catalogue-grid'

export type CatalogueGridProps = {
  /** The control shown at the end of each row (a switch, a badge, a three-way choice…). */
  renderControl: (capability: Capability) => ReactNode
  /** Optional catalogue subset (tests, filtered views); the whole catalogue by default. */
  capabilities?: readonly Capability[]
}

/** The capability catalogue by group, with advanced rights folded under "Advanced (n)". */
export function CatalogueGrid({ renderControl, capabilities }: CatalogueGridProps) {
  const { t, i18n } = useTranslation()
  const layout = useMemo(() => gridLayout(capabilities), [capabilities])
  const [advancedOpen, setAdvancedOpen] = useState(false)
  return (
    <div className="flex flex-col gap-6">
      {layout.main.map((section) => (
        <GridGroup
          key={section.group.id}
          section={section}
          language={i18n.language}
          renderControl={renderControl}
        />
      ))}
      {layout.advancedCount > 0 ? (
        <Collapsible.Root open={advancedOpen} onOpenChange={setAdvancedOpen}>
          <Collapsible.Trigger className="inline-flex items-center gap-1 text-sm font-semibold outline-none hover:underline focus-visible:ring-2 focus-visible:ring-ring">
            <ChevronRightIcon
              className={advancedOpen ? 'size-4 rotate-90' : 'size-4 rtl:-scale-x-100'}
              aria-hidden
            />
            {t('access.grid.advanced', { count: layout.advancedCount })}
          </Collapsible.Trigger>
          <Collapsible.Content className="mt-4 flex flex-col gap-6">
            {layout.advanced.map((section) => (
              <GridGroup
                key={section.group.id}
                section={section}
                language={i18n.language}
                renderControl={renderControl}
              />
            ))}
          </Collapsible.Content>
        </Collapsible.Root>
      ) : null}
    </div>
  )
}

type GridGroupProps = {
  section: GridSection
  language: string
  renderControl: (capability: Capability) => ReactNode
}

function GridGroup({ section, language, renderControl }: GridGroupProps) {
  const title = groupTitle(section.group, language)
  return (
    <section aria-label={title} className="flex flex-col">
      <h3 className="mb-2 text-sm font-semibold text-muted-foreground">{title}</h3>
      <ul className="divide-y divide-border rounded-md border border-border">
        {section.capabilities.map((capability) => {
          const { label, hint } = capabilityText(capability, language)
          return (
            <li
              key={capability.key}
              data-capability={capability.key}
              className="flex flex-wrap items-center justify-between gap-x-4 gap-y-2 px-3 py-2.5"
            >
              <div className="min-w-0 flex-1 basis-64">
                <p className="text-sm font-medium">{label}</p>
                {hint ? <p className="mt-0.5 text-xs text-muted-foreground">{hint}</p> : null}
              </div>
              <div className="flex shrink-0 flex-wrap items-center gap-2">{renderControl(capability)}</div>
            </li>
          )
        })}
      </ul>
    </section>
  )
}
