import { useEffect, useState } from 'react'
import { useDebouncedValue } from '@/app/components/data-table'

export type CatalogSearchProps = { value: string; label: string; onSearch: (text: string) => void }

/** The items search box: the text reaches the address 300 ms after the last keystroke. */
export function CatalogSearch({ value, label, onSearch }: CatalogSearchProps) {
  const [text, setText] = useState(value)
  const settled = useDebouncedValue(text, 300)
  useEffect(() => {
    if (settled !== value) onSearch(settled)
    // Only a settled change of the typed text is sent; the address changing on its own is not echoed back.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [settled])
  return (
    <input
      type="search"
      className="h-9 w-full max-w-sm rounded-md border bg-background px-3"
      aria-label={label}
      placeholder={label}
      value={text}
      onChange={(e) => setText(e.target.value)}
    />
  )
}
