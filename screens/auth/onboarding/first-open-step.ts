// The wizard's own steps, in order; each but the last is one of the set-up record's steps.
export const STEPS = ['business', 'branches', 'menu', 'team', 'finish'] as const
export type Step = (typeof STEPS)[number]

/** The first step whose work is not yet done, so leaving and coming back resumes where the owner stopped. */
export function firstOpenStep(steps: { key: string; done: boolean }[]): Step {
  for (const key of STEPS) {
    if (key === 'finish') return key
    if (!steps.find((s) => s.key === key)?.done) return key
  }
  return 'finish'
}
