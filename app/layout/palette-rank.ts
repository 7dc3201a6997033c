import { foldForSearch } from '@/app/i18n/fold'

export type PaletteEntry = {
  to: string
  /** The label shown, in the interface language. */
  label: string
  /** The English label, also matched when the interface is in Arabic. */
  english: string
}

/** How well `query` (already folded) matches `text`: 0 for no match, more for a better one. */
function scoreText(text: string, query: string): number {
  const folded = foldForSearch(text)
  if (folded === query) return 100
  // A shorter label that starts with the query beats a longer one ("Branches" before "Branch setup").
  if (folded.startsWith(query)) return 80 - Math.min(folded.length - query.length, 100) / 10
  if (folded.split(/[\s&/-]+/).some((word) => word.startsWith(query))) return 60
  if (folded.includes(query)) return 40
  return 0
}

function isSubsequence(text: string, query: string): boolean {
  let i = 0
  for (const c of text) if (c === query[i]) i++
  return i === query.replace(/\s/g, '').length
}

export function paletteScore(entry: PaletteEntry, query: string): number {
  const q = foldForSearch(query)
  if (!q) return 1
  const byLabel = Math.max(scoreText(entry.label, q), scoreText(entry.english, q) - 1)
  if (byLabel > 0) return byLabel
  if (entry.to.toLowerCase().includes(q)) return 20
  return isSubsequence(foldForSearch(entry.label).replace(/\s/g, ''), q) ? 5 : 0
}

/** The entries that match, best first across every group; equal matches keep the navigation's order. */
export function rankPalette<E extends PaletteEntry>(entries: readonly E[], query: string): E[] {
  return entries
    .map((entry, index) => ({ entry, index, score: paletteScore(entry, query) }))
    .filter((r) => r.score > 0)
    .sort((a, b) => b.score - a.score || a.index - b.index)
    .map((r) => r.entry)
}
