-- The business day may start after midnight (a café open until 3 in the morning counts the night on the evening's
-- day). `day_starts_at` is the local wall-clock time a day starts, "HH:MM" from 00:00 to 05:59. A change applies from
-- the next business day on: `day_starts_from` is the first day the current value holds, and days before it keep
-- `previous_day_starts_at`, so last week's days keep the bounds they were counted with.

ALTER TABLE branches ADD COLUMN day_starts_at TEXT NOT NULL DEFAULT '00:00'
  CHECK (day_starts_at GLOB '0[0-5]:[0-5][0-9]');
ALTER TABLE branches ADD COLUMN day_starts_from TEXT;
ALTER TABLE branches ADD COLUMN previous_day_starts_at TEXT NOT NULL DEFAULT '00:00'
  CHECK (previous_day_starts_at GLOB '0[0-5]:[0-5][0-9]');

-- The organisation's default: what a new branch starts with, and the day of "All branches".
ALTER TABLE orgs ADD COLUMN day_starts_at TEXT NOT NULL DEFAULT '00:00'
  CHECK (day_starts_at GLOB '0[0-5]:[0-5][0-9]');
ALTER TABLE orgs ADD COLUMN version INTEGER NOT NULL DEFAULT 1;
