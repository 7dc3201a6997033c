/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** API base: "/api" for the browser build, the local service's origin + "/api" for the desktop build. */
  readonly VITE_API_BASE: string
  /** Error-reporting address; empty means reporting is off. */
  readonly VITE_ERROR_REPORTING_DSN?: string
  /** The provider's support chat address ("Contact Tavro"); empty: the action is not offered. */
  readonly VITE_SUPPORT_CHAT_URL?: string
}

interface ImportMeta {
  readonly env: ImportMetaEnv
}
