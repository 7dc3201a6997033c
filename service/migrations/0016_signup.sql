-- Sign-ups in progress: one row per e-mail from the first code until the business is made. Codes and the
-- sign-up token are kept only as keyed hashes.
CREATE TABLE signup_requests (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  phone TEXT NOT NULL,
  business_name TEXT NOT NULL,
  person_name TEXT NOT NULL,
  language TEXT NOT NULL CHECK (language IN ('en', 'ar')),
  password_hash TEXT NOT NULL,
  code_hash TEXT NOT NULL,
  code_sent_at TEXT NOT NULL,
  code_expires_at TEXT NOT NULL,
  -- Codes sent since `window_started_at`; too many in one window are refused.
  codes_sent INTEGER NOT NULL DEFAULT 1,
  window_started_at TEXT NOT NULL,
  wrong_tries INTEGER NOT NULL DEFAULT 0,
  token_hash TEXT UNIQUE,
  token_expires_at TEXT,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now'))
);
