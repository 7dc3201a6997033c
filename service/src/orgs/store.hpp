#pragma once
// Organisations: the records and the store interface handlers use. The SQLite implementation lives beside it; a
// PostgreSQL one can be added behind the same interface.

#include <boost/describe.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavro::service::db {
class pool;
}

namespace tavro::service::orgs {

struct org {
  std::string id;
  std::string name;
  std::optional<std::string> name_ar;
  std::string slug;
  std::optional<std::string> logo_url;
  std::string currency_code = "EGP";
  std::string timezone = "Africa/Cairo";
  double tax_rate = 0;
  bool tax_inclusive = true;
  double service_charge_rate = 0;
  bool service_charge_taxable = false;
  bool require_table_for_orders = false;
  std::optional<std::string> receipt_footer;
  std::string source = "admin";  // "self" (signed up) or "admin" (created by the platform)
  bool is_active = true;
  std::string day_starts_at = "00:00";  // the default business-day start of its branches ("HH:MM", 00:00–05:59)
  std::string created_at;
  std::string updated_at;
  std::int64_t version = 1;  // raised by every update; a write naming an older one is refused
};
BOOST_DESCRIBE_STRUCT(org, (),
                      (id, name, name_ar, slug, logo_url, currency_code, timezone, tax_rate, tax_inclusive,
                       service_charge_rate, service_charge_taxable, require_table_for_orders, receipt_footer, source,
                       is_active, day_starts_at, created_at, updated_at, version))

struct list_query {
  std::optional<std::string> only_id;  // restrict to one organisation (callers who are not platform administrators)
  std::string search;                  // matches name, Arabic name or slug
  std::optional<std::string> source;
  std::int64_t limit = 50;
  std::int64_t offset = 0;
};

struct page {
  std::vector<org> rows;
  std::int64_t total = 0;
};

struct onboarding_step {
  std::string key;
  bool done = false;
};

struct onboarding {
  bool completed = false;
  std::vector<onboarding_step> steps;
};

// The set-up steps, in the order the wizard shows them.
[[nodiscard]] const std::vector<std::string>& onboarding_step_keys();

class store {
 public:
  virtual ~store() = default;
  [[nodiscard]] virtual std::optional<org> find(const std::string& id) = 0;
  [[nodiscard]] virtual page list(const list_query& q) = 0;
  [[nodiscard]] virtual std::optional<onboarding> onboarding_of(const std::string& id) = 0;
  virtual void create(const org& o) = 0;
  // Writes the fields bodies may change and raises the version; false when there is no such organisation.
  [[nodiscard]] virtual bool update(const org& o) = 0;
  virtual void mark_step_done(const std::string& org_id, const std::string& step_key) = 0;
  virtual void complete_onboarding(const std::string& org_id) = 0;
};

[[nodiscard]] std::unique_ptr<store> make_sqlite_store(db::pool& pool);

}  // namespace tavro::service::orgs
