#pragma once
// Branches and warehouses of an organisation: records and the store interface.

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
  std::string created_at;
  std::string updated_at;
};

struct list_query {
  std::string org_id;
  bool include_warehouses = false;
  std::optional<std::string> only_id;  // callers who see one branch only
};

class store {
 public:
  virtual ~store() = default;
  [[nodiscard]] virtual std::optional<branch> find(const std::string& id) = 0;
  [[nodiscard]] virtual std::vector<branch> list(const list_query& q) = 0;
  virtual void create(const branch& b) = 0;
};

[[nodiscard]] std::unique_ptr<store> make_sqlite_store(db::pool& pool);

}  // namespace tavro::service::branches
