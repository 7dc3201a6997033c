import i18next from 'i18next'
import { toast } from 'sonner'
import { contactActionFor } from '@/app/api/errors'

// Notifications by kind. Texts come from translation keys at the call site.

/** The provider's support chat (a build setting); the prefilled text is appended as `text`. */
export function supportChatUrl(
  text: string,
  base: string = import.meta.env.VITE_SUPPORT_CHAT_URL ?? '',
): string | null {
  if (!base) return null
  const url = new URL(base)
  url.searchParams.set('text', text)
  return url.toString()
}

export const notify = {
  success: (message: string) => toast.success(message),
  info: (message: string) => toast.info(message),
  warning: (message: string) => toast.warning(message),
  /**
   * A failure. A message from a refusal only the provider can lift stays 12 s and offers "Contact
   * Tavro", which opens the support chat with the matching prefilled text.
   */
  error: (
    message: string,
    options?: { duration?: number; action?: { label: string; onClick: () => void } },
  ) => {
    const contact = contactActionFor(message)
    const chat = contact ? supportChatUrl(contact) : null
    if (contact && !options?.action) {
      return toast.error(message, {
        duration: 12_000,
        ...(chat
          ? {
              action: {
                label: i18next.t('errors.contactTavro'),
                onClick: () => void window.open(chat, '_blank', 'noopener'),
              },
            }
          : {}),
      })
    }
    return toast.error(message, options)
  },
}
