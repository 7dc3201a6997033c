-- The access stamp: one number that moves on whenever anything a sign-in or an access answer stands on changes —
-- an account's role, business, home branch, on/off state, password, session version or removal; the branches a
-- person works at; roles, their grants, who holds them where; per-person overrides; the ask-a-manager policy; a
-- branch being renamed, moved or removed. The service keeps what it derived for a caller (their account and sign-in,
-- their capabilities and reach) only while the stamp it read them under is still the database's, so a change made
-- by any instance, through any write path, is seen on the next request. Triggers keep the rule for every writer,
-- present and future.
CREATE TABLE access_stamp (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  stamp INTEGER NOT NULL
);
INSERT INTO access_stamp (id, stamp) VALUES (1, 1);

CREATE TRIGGER users_access_stamp_insert AFTER INSERT ON users
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER users_access_stamp_update
AFTER UPDATE OF role, org_id, branch_id, is_active, deleted_at, session_version, password_hash ON users
WHEN OLD.role IS NOT NEW.role
  OR OLD.org_id IS NOT NEW.org_id
  OR OLD.branch_id IS NOT NEW.branch_id
  OR OLD.is_active IS NOT NEW.is_active
  OR OLD.deleted_at IS NOT NEW.deleted_at
  OR OLD.session_version IS NOT NEW.session_version
  OR OLD.password_hash IS NOT NEW.password_hash
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER users_access_stamp_delete AFTER DELETE ON users
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER user_branches_access_stamp_insert AFTER INSERT ON user_branches
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER user_branches_access_stamp_update AFTER UPDATE ON user_branches
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER user_branches_access_stamp_delete AFTER DELETE ON user_branches
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER roles_access_stamp_insert AFTER INSERT ON roles
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER roles_access_stamp_update AFTER UPDATE ON roles
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER roles_access_stamp_delete AFTER DELETE ON roles
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER role_grants_access_stamp_insert AFTER INSERT ON role_grants
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER role_grants_access_stamp_update AFTER UPDATE ON role_grants
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER role_grants_access_stamp_delete AFTER DELETE ON role_grants
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER role_assignments_access_stamp_insert AFTER INSERT ON role_assignments
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER role_assignments_access_stamp_update AFTER UPDATE ON role_assignments
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER role_assignments_access_stamp_delete AFTER DELETE ON role_assignments
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER role_assignment_branches_access_stamp_insert AFTER INSERT ON role_assignment_branches
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER role_assignment_branches_access_stamp_update AFTER UPDATE ON role_assignment_branches
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER role_assignment_branches_access_stamp_delete AFTER DELETE ON role_assignment_branches
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER access_overrides_access_stamp_insert AFTER INSERT ON access_overrides
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER access_overrides_access_stamp_update AFTER UPDATE ON access_overrides
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER access_overrides_access_stamp_delete AFTER DELETE ON access_overrides
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER access_policy_access_stamp_insert AFTER INSERT ON access_policy
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER access_policy_access_stamp_update AFTER UPDATE ON access_policy
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER access_policy_access_stamp_delete AFTER DELETE ON access_policy
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER authz_epoch_access_stamp_insert AFTER INSERT ON authz_epoch
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER authz_epoch_access_stamp_update AFTER UPDATE ON authz_epoch
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER authz_epoch_access_stamp_delete AFTER DELETE ON authz_epoch
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER branches_access_stamp_insert AFTER INSERT ON branches
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER branches_access_stamp_update AFTER UPDATE OF org_id, name, deleted_at ON branches
WHEN OLD.org_id IS NOT NEW.org_id OR OLD.name IS NOT NEW.name OR OLD.deleted_at IS NOT NEW.deleted_at
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;

CREATE TRIGGER branches_access_stamp_delete AFTER DELETE ON branches
BEGIN
  UPDATE access_stamp SET stamp = stamp + 1 WHERE id = 1;
END;
