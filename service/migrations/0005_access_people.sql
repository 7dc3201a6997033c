-- A person's base role is an assignment to their organisation's built-in role of that kind, at all branches. Kept
-- here so that every way of making or changing an account (the users screens, the seed, imports) gets it the same
-- way: a new account receives it, and a change of base role moves it to the new kind's built-in role.

CREATE TRIGGER users_base_role_assignment AFTER INSERT ON users
WHEN NEW.org_id IS NOT NULL
BEGIN
  INSERT OR IGNORE INTO role_assignments (id, user_id, role_id, all_branches)
  SELECT lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || substr(hex(randomblob(2)), 2) || '-a' ||
               substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6))),
         NEW.id, r.id, 1
  FROM roles r
  WHERE r.org_id = NEW.org_id AND r.kind = NEW.role AND r.is_system = 1 AND r.deleted_at IS NULL;
END;

CREATE TRIGGER users_base_role_changed AFTER UPDATE OF role, org_id ON users
WHEN NEW.role IS NOT OLD.role OR NEW.org_id IS NOT OLD.org_id
BEGIN
  DELETE FROM role_assignments
  WHERE user_id = NEW.id
    AND role_id IN (SELECT id FROM roles WHERE is_system = 1 AND (kind <> NEW.role OR org_id IS NOT NEW.org_id));
  INSERT OR IGNORE INTO role_assignments (id, user_id, role_id, all_branches)
  SELECT lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || substr(hex(randomblob(2)), 2) || '-a' ||
               substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6))),
         NEW.id, r.id, 1
  FROM roles r
  WHERE r.org_id = NEW.org_id AND r.kind = NEW.role AND r.is_system = 1 AND r.deleted_at IS NULL;
  UPDATE authz_epoch SET epoch = epoch + 1 WHERE org_id IN (NEW.org_id, OLD.org_id);
END;
