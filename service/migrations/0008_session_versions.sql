-- Ending a person's sign-ins. Every token carries the account's session version as it was when the token was
-- issued, and a request is served only while the two still agree. A change to what a sign-in stands on — the
-- password, the account being switched on or off, its role or business, its removal — moves the version on, so
-- every earlier sign-in ends at once. The version only grows: switching an account back on does not bring old
-- tokens back. A trigger makes the rule hold for every write path, present and future.
ALTER TABLE users ADD COLUMN session_version INTEGER NOT NULL DEFAULT 0;

CREATE TRIGGER users_end_sessions
AFTER UPDATE OF password_hash, is_active, role, org_id, deleted_at ON users
WHEN OLD.password_hash IS NOT NEW.password_hash
  OR OLD.is_active IS NOT NEW.is_active
  OR OLD.role IS NOT NEW.role
  OR OLD.org_id IS NOT NEW.org_id
  OR OLD.deleted_at IS NOT NEW.deleted_at
BEGIN
  UPDATE users SET session_version = session_version + 1 WHERE id = NEW.id;
END;
