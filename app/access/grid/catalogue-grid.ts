import { CAPABILITIES, CAPABILITY_GROUPS, type Capability, type CapabilityGroup } from '../catalogue'

// How the catalogue is listed wherever access is edited: groups in the catalogue's order; core and configurable
// rights in the main list, advanced ones folded away per group; legacy names never shown (they exist only for old
// tablets).

export type GridSection = { group: CapabilityGroup; capabilities: Capability[] }

export type GridLayout = {
  main: GridSection[]
  advanced: GridSection[]
  /** How many advanced rights there are in all, shown after the folded section's title. */
  advancedCount: number
}

export function gridLayout(
  capabilities: readonly Capability[] = CAPABILITIES,
  groups: readonly CapabilityGroup[] = CAPABILITY_GROUPS,
): GridLayout {
  const main: GridSection[] = []
  const advanced: GridSection[] = []
  let advancedCount = 0
  for (const group of groups) {
    const inGroup = capabilities.filter((c) => c.group === group.id && c.tier !== 'legacy')
    const mainOnes = inGroup.filter((c) => c.tier === 'core' || c.tier === 'configurable')
    const advancedOnes = inGroup.filter((c) => c.tier === 'advanced')
    if (mainOnes.length > 0) main.push({ group, capabilities: mainOnes })
    if (advancedOnes.length > 0) advanced.push({ group, capabilities: advancedOnes })
    advancedCount += advancedOnes.length
  }
  return { main, advanced, advancedCount }
}

/** A capability's label and explanation in the interface language. */
export function capabilityText(
  capability: Capability,
  language: string,
): { label: string; hint: string | null } {
  return language.startsWith('ar')
    ? { label: capability.ar, hint: capability.hintAr }
    : { label: capability.en, hint: capability.hintEn }
}

export function groupTitle(group: CapabilityGroup, language: string): string {
  return language.startsWith('ar') ? group.ar : group.en
}
