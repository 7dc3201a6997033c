// Loyalty cards: what a member card shows for a balance, and how many stamps a stamp card shows filled.
// Balances, thresholds and stamp counts are signed 32-bit whole numbers; anything else is refused with
// "expected a whole number in range".

import { invoke } from './runtime'
import type { Whole } from './prices'

export type LoyaltyCard = {
  /** Rewards the balance pays for now. */
  rewards_ready: number
  /** The balance left over after those rewards. */
  progress_to_next: number
  /** Still missing for the next reward; never negative. */
  points_to_next_reward: number
  /** At least one reward is ready. */
  can_redeem: boolean
}

export function loyalty_card(balance: Whole, threshold: Whole): LoyaltyCard {
  return invoke<LoyaltyCard>('loyalty_card', balance, threshold)
}

/** Stamps to show filled on a card of `card_size` stamps, or null when the card is not drawn (not 1–12). */
export function loyalty_stamps(earned: Whole, card_size: Whole): number | null {
  return invoke<number | null>('loyalty_stamps', earned, card_size)
}

export const loyaltyOps = { loyalty_card, loyalty_stamps }
