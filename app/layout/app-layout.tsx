import { Outlet } from '@tanstack/react-router'

export function AppLayout() {
  return (
    <div className="min-h-screen p-6">
      <Outlet />
    </div>
  )
}
