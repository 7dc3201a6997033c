// Text folded for matching a search: case, Arabic diacritics and tatweel ignored, the letter forms people
// type interchangeably (alef with hamza or madda, alef maqsura and ya, ta marbuta and ha) made one, and
// Arabic-Indic digits read as 0-9.
const DIACRITICS = /[\u064B-\u065F\u0670\u0640]/g
const SAME_LETTER: Record<string, string> = {
  أ: 'ا',
  إ: 'ا',
  آ: 'ا',
  ٱ: 'ا',
  ى: 'ي',
  ة: 'ه',
  ؤ: 'و',
  ئ: 'ي',
}

export function foldForSearch(text: string): string {
  return text
    .normalize('NFC')
    .toLowerCase()
    .replace(DIACRITICS, '')
    .replace(/[أإآٱىةؤئ]/g, (c) => SAME_LETTER[c] ?? c)
    .replace(/[\u0660-\u0669\u06f0-\u06f9]/g, (d) => String(d.charCodeAt(0) & 0xf))
    .replace(/\s+/g, ' ')
    .trim()
}
