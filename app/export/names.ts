// Tab and file names of an export.

const TAB_FORBIDDEN = /[:\\/?*[\]]/g
const TAB_MAX = 31

function cut(text: string, max: number): string {
  if (text.length <= max) return text
  let out = text.slice(0, max)
  // Never leave half of a surrogate pair at the end.
  if (/[\uD800-\uDBFF]$/.test(out)) out = out.slice(0, -1)
  return out
}

/**
 * A worksheet tab name: the characters spreadsheets refuse removed, cut to 31 characters.
 * Spreadsheets also refuse an empty name, an apostrophe at either end, and two tabs with the
 * same name (compared without case), so those are settled here rather than failing the export.
 */
export function cleanTabName(name: string, taken: Iterable<string> = [], fallback = 'Sheet'): string {
  let base = cut(name.replace(TAB_FORBIDDEN, ''), TAB_MAX).replace(/^'+|'+$/g, '')
  if (base.trim() === '') base = fallback
  const used = new Set([...taken].map((t) => t.toLocaleLowerCase()))
  if (!used.has(base.toLocaleLowerCase())) return base
  for (let n = 2; ; n++) {
    const suffix = ` (${n})`
    const candidate = cut(base, TAB_MAX - suffix.length) + suffix
    if (!used.has(candidate.toLocaleLowerCase())) return candidate
  }
}

/** "Tavro-Branches" on 2026-02-01 as a workbook: "Tavro-Branches-2026-02-01.xlsx". */
export function exportFileName(filename: string, exportDay: string, extension: 'xlsx' | 'csv'): string {
  return `${filename}-${exportDay}.${extension}`
}
