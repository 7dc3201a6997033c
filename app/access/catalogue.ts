import catalogueFile from '@/api/capabilities.json'

// The capability catalogue, the same file the service compiles in: every permission key with its group, tier,
// defaults per role kind, limits and labels in both languages.

export type RoleKind = 'org_admin' | 'branch_manager' | 'teller' | 'waiter' | 'kitchen'
export type CapabilityTier = 'core' | 'configurable' | 'advanced' | 'legacy'
export type LimitName = 'own' | 'max_amount' | 'max_percent' | 'max_value' | 'max_age_minutes'

export type Capability = {
  id: number
  key: string
  legacy: string | null
  group: string
  tier: CapabilityTier
  risk: 'normal' | 'money' | 'pii' | 'admin'
  defaults: RoleKind[]
  core: RoleKind[]
  approval: boolean
  limits: LimitName[]
  pos: boolean
  protected: boolean
  en: string
  ar: string
  hintEn: string | null
  hintAr: string | null
}

export type CapabilityGroup = { id: string; en: string; ar: string }

type CatalogueFile = {
  version: number
  groups: CapabilityGroup[]
  role_kinds: { kind: RoleKind; en: string; ar: string }[]
  capabilities: Capability[]
}

const file = catalogueFile as CatalogueFile

export const CATALOGUE_VERSION = file.version
export const CAPABILITY_GROUPS: readonly CapabilityGroup[] = file.groups
export const ROLE_KINDS: readonly { kind: RoleKind; en: string; ar: string }[] = file.role_kinds
export const CAPABILITIES: readonly Capability[] = file.capabilities

const byKey = new Map(CAPABILITIES.map((c) => [c.key, c]))

export function capabilityOf(key: string): Capability | undefined {
  return byKey.get(key)
}

/** The non-legacy capabilities a base role holds by default: what a person has when the service keeps no roles. */
export function defaultsOfRole(role: string): string[] {
  return CAPABILITIES.filter((c) => c.tier !== 'legacy' && (c.defaults as string[]).includes(role)).map(
    (c) => c.key,
  )
}
