import { SearchIcon } from 'lucide-react'
import { useEffect, useState } from 'react'
import { useTranslation } from 'react-i18next'
import { inputClass } from './FormField'

export type BranchSearchProps = { value: string; onChange: (value: string) => void }

const SEARCH_WAIT_MS = 250

/** The table's search box; the address (and so the rows) follows 250 ms after the last key. */
export function BranchSearch({ value, onChange }: BranchSearchProps) {
  const { t } = useTranslation()
  const [text, setText] = useState(value)
  useEffect(() => {
    if (text === value) return
    const timer = setTimeout(() => onChange(text), SEARCH_WAIT_MS)
    return () => clearTimeout(timer)
  }, [text, value, onChange])
  return (
    <div className="relative max-w-sm">
      <SearchIcon
        aria-hidden
        className="pointer-events-none absolute start-3 top-1/2 size-4 -translate-y-1/2 text-muted-foreground"
      />
      <input
        type="search"
        aria-label={t('branches.search')}
        placeholder={t('branches.search')}
        className={`${inputClass} ps-9`}
        value={text}
        onChange={(e) => setText(e.target.value)}
      />
    </div>
  )
}
