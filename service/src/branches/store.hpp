#pragma once
// Branches and warehouses of an organisation: records and the store interface. Removed places stay as rows (past
// orders name them) but no read here returns them.

#include <boost/describe.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavro::service::db {
class pool;
}

namespace tavro::service::branches {

struct branch {
  std::string id;
  std::string org_id;
  std::string kind = "branch";  // "branch" or "warehouse"
  std::string name;
  std::optional<std::string> name_ar;
  std::optional<std::string> address;
  std::optional<std::string> phone;
  std::string timezone = "Africa/Cairo";
  bool is_active = true;
  std::optional<std::string> printer_brand;
  std::optional<std::string> printer_ip;
  std::optional<std::int64_t> printer_port;
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::optional<double> geo_radius_meters;
  std::optional<double> tax_rate;
  std::optional<bool> tax_inclusive;
  std::optional<double> service_charge_rate;
  std::optional<bool> service_charge_taxable;
  std::int64_t old_bill_hours = 3;
  std::optional<std::int64_t> standard_float;  // piastres
  // The local time a business day starts ("HH:MM", 00:00–05:59), and since which day; days before that keep the
  // previous start (calendar/business_day.hpp).
  std::string day_starts_at = "00:00";
  std::optional<std::string> day_starts_from;
  std::string previous_day_starts_at = "00:00";
  std::string created_at;
  std::string updated_at;
  std::int64_t version = 1;  // raised by every update; a write naming an older one is refused
};
BOOST_DESCRIBE_STRUCT(branch, (),
                      (id, org_id, kind, name, name_ar, address, phone, timezone, is_active, printer_brand, printer_ip,
                       printer_port, latitude, longitude, geo_radius_meters, tax_rate, tax_inclusive,
                       service_charge_rate, service_charge_taxable, old_bill_hours, standard_float, day_starts_at,
                       day_starts_from, previous_day_starts_at, created_at, updated_at, version))

inline constexpr std::array<std::string_view, 2> branch_kinds{"branch", "warehouse"};
inline constexpr std::array<std::string_view, 2> printer_brands{"star", "epson"};

// What keeps a branch selling; a branch with any of these cannot become a warehouse.
struct selling_activity {
  std::int64_t open_tills = 0;
  std::int64_t open_orders = 0;  // open orders and open bills
  std::int64_t paired_devices = 0;

  [[nodiscard]] bool any() const { return open_tills > 0 || open_orders > 0 || paired_devices > 0; }
};

struct list_query {
  std::string org_id;
  bool include_warehouses = false;
  std::optional<std::vector<std::string>> only_ids;  // callers who work at some branches only
};

class store {
 public:
  virtual ~store() = default;
  [[nodiscard]] virtual std::optional<branch> find(const std::string& id) = 0;
  [[nodiscard]] virtual std::vector<branch> list(const list_query& q) = 0;
  // Inserts; `create_key` is the caller's idempotency key (none: every call makes a new row).
  virtual void create(const branch& b, const std::optional<std::string>& create_key = std::nullopt) = 0;
  // The branch an earlier create of this organisation made under the key, even if since removed.
  [[nodiscard]] virtual std::optional<branch> find_by_create_key(const std::string& org_id,
                                                                 const std::string& create_key) = 0;
  // Writes every writable field and raises the version; false when there is no such live branch.
  [[nodiscard]] virtual bool update(const branch& b) = 0;
  // Removes from every list while keeping the row, so past orders still name it; false when already gone.
  [[nodiscard]] virtual bool remove(const std::string& id) = 0;
  [[nodiscard]] virtual selling_activity activity(const std::string& id) = 0;
  [[nodiscard]] virtual std::int64_t count_warehouses(const std::string& org_id) = 0;
};

[[nodiscard]] std::unique_ptr<store> make_sqlite_store(db::pool& pool);

}  // namespace tavro::service::branches
