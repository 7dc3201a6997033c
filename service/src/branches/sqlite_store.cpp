#include "branches/store.hpp"
#include "db/sqlite.hpp"

namespace tavro::service::branches {

namespace {

constexpr const char* columns =
    "id, org_id, kind, name, name_ar, address, phone, timezone, is_active, printer_brand, printer_ip, printer_port, "
    "latitude, longitude, geo_radius_meters, tax_rate, tax_inclusive, service_charge_rate, service_charge_taxable, "
    "old_bill_hours, standard_float, created_at, updated_at";

std::optional<bool> opt_bool(const db::statement& s, int col) {
  if (s.is_null(col)) return std::nullopt;
  return s.int64(col) != 0;
}

branch read_row(const db::statement& s) {
  branch b;
  b.id = s.text(0);
  b.org_id = s.text(1);
  b.kind = s.text(2);
  b.name = s.text(3);
  b.name_ar = s.opt_text(4);
  b.address = s.opt_text(5);
  b.phone = s.opt_text(6);
  b.timezone = s.text(7);
  b.is_active = s.int64(8) != 0;
  b.printer_brand = s.opt_text(9);
  b.printer_ip = s.opt_text(10);
  b.printer_port = s.opt_int64(11);
  b.latitude = s.opt_real(12);
  b.longitude = s.opt_real(13);
  b.geo_radius_meters = s.opt_real(14);
  b.tax_rate = s.opt_real(15);
  b.tax_inclusive = opt_bool(s, 16);
  b.service_charge_rate = s.opt_real(17);
  b.service_charge_taxable = opt_bool(s, 18);
  b.old_bill_hours = s.int64(19);
  b.standard_float = s.opt_int64(20);
  b.created_at = s.text(21);
  b.updated_at = s.text(22);
  return b;
}

class sqlite_store final : public store {
 public:
  explicit sqlite_store(db::pool& p) : pool_(p) {}

  std::optional<branch> find(const std::string& id) override {
    auto c = pool_.acquire();
    auto s = c->prepare(std::string("SELECT ") + columns + " FROM branches WHERE id = ? AND deleted_at IS NULL");
    s.bind_all(id);
    if (!s.step()) return std::nullopt;
    return read_row(s);
  }

  std::vector<branch> list(const list_query& q) override {
    auto c = pool_.acquire();
    auto s = c->prepare(std::string("SELECT ") + columns +
                        " FROM branches WHERE org_id = ?1 AND deleted_at IS NULL AND (?2 OR kind = 'branch') AND (?3 IS NULL OR id = ?3)"
                        " ORDER BY kind = 'warehouse', name COLLATE NOCASE, id");
    s.bind_all(q.org_id, q.include_warehouses, q.only_id);
    std::vector<branch> out;
    while (s.step()) out.push_back(read_row(s));
    return out;
  }

  void create(const branch& b, const std::optional<std::string>& create_key) override {
    auto c = pool_.acquire();
    c->prepare(
         "INSERT INTO branches (id, org_id, kind, name, name_ar, address, phone, timezone, is_active, printer_brand,"
         " printer_ip, printer_port, latitude, longitude, geo_radius_meters, tax_rate, tax_inclusive,"
         " service_charge_rate, service_charge_taxable, old_bill_hours, standard_float, create_key)"
         " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind_all(b.id, b.org_id, b.kind, b.name, b.name_ar, b.address, b.phone, b.timezone, b.is_active,
                  b.printer_brand, b.printer_ip, b.printer_port, b.latitude, b.longitude, b.geo_radius_meters,
                  b.tax_rate, b.tax_inclusive, b.service_charge_rate, b.service_charge_taxable, b.old_bill_hours,
                  b.standard_float, create_key)
        .run();
  }

  std::optional<branch> find_by_create_key(const std::string& org_id, const std::string& create_key) override {
    auto c = pool_.acquire();
    auto s = c->prepare(std::string("SELECT ") + columns + " FROM branches WHERE org_id = ? AND create_key = ?");
    s.bind_all(org_id, create_key);
    if (!s.step()) return std::nullopt;
    return read_row(s);
  }

  bool update(const branch& b) override {
    auto c = pool_.acquire();
    c->prepare(
         "UPDATE branches SET kind = ?, name = ?, name_ar = ?, address = ?, phone = ?, timezone = ?, is_active = ?,"
         " printer_brand = ?, printer_ip = ?, printer_port = ?, latitude = ?, longitude = ?, geo_radius_meters = ?,"
         " tax_rate = ?, tax_inclusive = ?, service_charge_rate = ?, service_charge_taxable = ?, old_bill_hours = ?,"
         " standard_float = ?, updated_at = strftime('%Y-%m-%dT%H:%M:%fZ','now')"
         " WHERE id = ? AND deleted_at IS NULL")
        .bind_all(b.kind, b.name, b.name_ar, b.address, b.phone, b.timezone, b.is_active, b.printer_brand,
                  b.printer_ip, b.printer_port, b.latitude, b.longitude, b.geo_radius_meters, b.tax_rate,
                  b.tax_inclusive, b.service_charge_rate, b.service_charge_taxable, b.old_bill_hours,
                  b.standard_float, b.id)
        .run();
    return c->changes() > 0;
  }

  bool remove(const std::string& id) override {
    auto c = pool_.acquire();
    c->prepare(
         "UPDATE branches SET deleted_at = strftime('%Y-%m-%dT%H:%M:%fZ','now'), is_active = 0,"
         " updated_at = strftime('%Y-%m-%dT%H:%M:%fZ','now') WHERE id = ? AND deleted_at IS NULL")
        .bind_all(id)
        .run();
    return c->changes() > 0;
  }

  selling_activity activity(const std::string& id) override {
    auto c = pool_.acquire();
    auto s = c->prepare(
        "SELECT (SELECT COUNT(*) FROM tills WHERE branch_id = ?1 AND status = 'open'),"
        " (SELECT COUNT(*) FROM orders WHERE branch_id = ?1 AND status IN ('open', 'billed')),"
        " (SELECT COUNT(*) FROM devices WHERE branch_id = ?1 AND paired_at IS NOT NULL AND revoked_at IS NULL)");
    s.bind_all(id);
    selling_activity a;
    if (s.step()) {
      a.open_tills = s.int64(0);
      a.open_orders = s.int64(1);
      a.paired_devices = s.int64(2);
    }
    return a;
  }

  std::int64_t count_warehouses(const std::string& org_id) override {
    auto c = pool_.acquire();
    auto s = c->prepare("SELECT COUNT(*) FROM branches WHERE org_id = ? AND kind = 'warehouse' AND deleted_at IS NULL");
    s.bind_all(org_id);
    return s.step() ? s.int64(0) : 0;
  }

 private:
  db::pool& pool_;
};

}  // namespace

std::unique_ptr<store> make_sqlite_store(db::pool& pool) { return std::make_unique<sqlite_store>(pool); }

}  // namespace tavro::service::branches
