/**
 * Text as search compares it: compatibility-decomposed, combining marks removed (Latin accents and the Arabic
 * vowel signs alike, so "قهوة" finds "قَهْوَة"), lower case, trimmed. The service folds its stored names the
 * same way.
 */
export function foldForSearch(text: string | null | undefined): string {
  return (text ?? '')
    .normalize('NFKD')
    .replace(/\p{Mn}/gu, '')
    .toLocaleLowerCase()
    .trim()
}

/** Whether any of the texts contains the search text, both sides folded. */
export function foldedMatch(search: string, ...texts: readonly (string | null | undefined)[]): boolean {
  const needle = foldForSearch(search)
  return needle === '' || texts.some((t) => foldForSearch(t).includes(needle))
}
