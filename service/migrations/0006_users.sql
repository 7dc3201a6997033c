-- Staff accounts: till PINs, deletion that keeps history, and the extra branches a person works at.
--
-- The PIN is kept twice, never in clear: an argon2id hash for checking it at the till, and a keyed tag
-- (HMAC-SHA256 under a server secret of org_id ":" pin) so that uniqueness within an organisation is one index
-- lookup instead of an argon2 check against every account.
ALTER TABLE users ADD COLUMN pin_hash TEXT;
ALTER TABLE users ADD COLUMN pin_tag TEXT;
-- A deleted account keeps its row (past orders and shifts name it) but cannot sign in. Its e-mail moves to
-- deleted_email so the address is free for a new account (e-mail is unique among live accounts only).
ALTER TABLE users ADD COLUMN deleted_at TEXT;
ALTER TABLE users ADD COLUMN deleted_email TEXT;
CREATE UNIQUE INDEX users_org_pin_tag ON users(org_id, pin_tag) WHERE pin_tag IS NOT NULL AND deleted_at IS NULL;

-- Branches a person works at besides their home branch (users.branch_id).
CREATE TABLE user_branches (
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  branch_id TEXT NOT NULL REFERENCES branches(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  PRIMARY KEY (user_id, branch_id)
);
CREATE INDEX user_branches_branch ON user_branches(branch_id);
