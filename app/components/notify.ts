import { toast } from 'sonner'

// Notifications by kind. Texts come from translation keys at the call site.
export const notify = {
  success: (message: string) => toast.success(message),
  info: (message: string) => toast.info(message),
  warning: (message: string) => toast.warning(message),
  error: (
    message: string,
    options?: { duration?: number; action?: { label: string; onClick: () => void } },
  ) => toast.error(message, options),
}
