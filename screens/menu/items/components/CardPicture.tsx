import type { LucideIcon } from 'lucide-react'
import { useMediaUrl } from '../media'

/** A card's picture: the record's stored image once read, else the kind's icon. */
export function CardPicture({
  imageUrl,
  icon: Icon,
}: {
  imageUrl: string | null | undefined
  icon: LucideIcon
}) {
  const url = useMediaUrl(imageUrl)
  return url ? (
    <img src={url} alt="" className="size-8 shrink-0 rounded object-cover" />
  ) : (
    <Icon aria-hidden className="size-5 shrink-0 text-muted-foreground" />
  )
}
