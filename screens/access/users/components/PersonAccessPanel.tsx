import { lazy, Suspense } from 'react'

// The person's access is a screen of its own with the whole capability catalogue; its code loads the first time
// someone opens it.
const PersonAccess = lazy(() =>
  import('@/screens/access/person/PersonAccess').then((m) => ({ default: m.PersonAccess })),
)

export type PersonAccessPanelProps = { userId: string; onClose: () => void }

export function PersonAccessPanel({ userId, onClose }: PersonAccessPanelProps) {
  return (
    <Suspense fallback={null}>
      <PersonAccess userId={userId} onClose={onClose} />
    </Suspense>
  )
}
