// The service against api/openapi.yaml: every operation in the contract is served by a route with the same
// operationId (and the other way round), and real answers match the declared schemas for their status.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <map>
#include <set>
#include <vector>

#include "authz/store.hpp"
#include "branches/fields.hpp"
#include "inventory/fields.hpp"
#include "orgs/fields.hpp"
#include "staff/fields.hpp"
#include "staff/store.hpp"
#include "menu/fields.hpp"
#include "support.hpp"

namespace tavro::service {
namespace {

using nlohmann::json;

// Parses the contract once and hands every caller the same document. The path comes from the
// TAVRO_OPENAPI_JSON build setting, and the contract is read as JSON, not YAML. If the file cannot
// be opened, the stream is empty, and json::parse throws on empty or malformed input. That
// exception fails whichever test first calls this function.
const json& contract() {
  // A function-local static is initialised on first use, and C++ runs that initialisation once
  // even under concurrent callers. Every later call returns the same parsed tree, so references
  // and pointers into it stay valid for the whole run.
  static const json doc = [] {
    std::ifstream in(TAVRO_OPENAPI_JSON);
    return json::parse(in);
  }();
  return doc;
}

// A small validator for the schema subset the contract uses: $ref, type with nullable, enum, required, properties,
// additionalProperties, items, minimum and maximum, and date-time text.
class validator {
 public:
  // Keeps a reference to the contract, not a copy, so the document must outlive the validator.
  // Here it is always the static from contract(). Every $ref is resolved against this root.
  explicit validator(const json& doc) : doc_(doc) {}

  // Walks the schema and the value together and appends one message per problem to errors instead
  // of stopping at the first. The at string grows with the walk, for example "body.items[2].name",
  // so each message points at the offending part of the answer. A keyword outside the listed
  // subset is ignored rather than reported.
  void check(const json& schema, const json& value, const std::string& at, std::vector<std::string>& errors) const {
    // A $ref replaces the whole schema and returns at once, so any keyword written beside a $ref
    // is never checked.
    if (schema.contains("$ref")) return check(resolve(schema["$ref"]), value, at, errors);
    // Each allOf part is checked against the same value. The schema's own keywords are then still
    // applied, because there is no return after the loop.
    if (schema.contains("allOf")) {
      // A nullable allOf lets null through before any part can complain. This is how an optional
      // reference to another schema is written.
      if (value.is_null() && schema.value("nullable", false)) return;
      for (const auto& part : schema["allOf"]) check(part, value, at, errors);
    }
    if (value.is_null()) {
      // An enum that lists null also admits null, even without nullable. The two spellings of "may
      // be absent" are treated alike.
      bool enum_null = schema.contains("enum") && std::find(schema["enum"].begin(), schema["enum"].end(), nullptr) != schema["enum"].end();
      // Null is rejected only when the schema names a type and neither nullable nor an enum null
      // allows it. A schema with no type keyword accepts null silently.
      if (!schema.value("nullable", false) && !enum_null && schema.contains("type"))
        errors.push_back(at + ": null is not allowed");
      return;
    }
    // A type mismatch reports once and returns, so enum, range, format and property checks never
    // run on a value of the wrong kind. The type keyword must be a single string: get<std::string>
    // throws on a list of types.
    if (schema.contains("type") && !type_ok(schema["type"].get<std::string>(), value)) {
      errors.push_back(at + ": expected " + schema["type"].get<std::string>() + ", got " + value.dump());
      return;
    }
    // Enum membership uses JSON equality on the whole value. For example, "pending" fails against
    // ["open","closed"], and the message shows both the value and the allowed list.
    if (schema.contains("enum") && std::find(schema["enum"].begin(), schema["enum"].end(), value) == schema["enum"].end())
      errors.push_back(at + ": " + value.dump() + " is not one of " + schema["enum"].dump());
    // Bounds are inclusive and compared as doubles, so integer and fractional limits mix freely.
    // With maximum 100, the value 100 passes and 101 yields "above maximum".
    if (value.is_number()) {
      if (schema.contains("minimum") && value.get<double>() < schema["minimum"].get<double>()) errors.push_back(at + ": below minimum");
      if (schema.contains("maximum") && value.get<double>() > schema["maximum"].get<double>()) errors.push_back(at + ": above maximum");
    }
    // Only strings marked date-time are checked. The pattern needs a full date, a T, hours,
    // minutes and seconds, an optional fraction, and either Z or a ±hh:mm offset. A timestamp with
    // no zone or offset fails.
    if (value.is_string() && schema.value("format", "") == "date-time") {
      // Static, so the regular expression is compiled once for all calls rather than once per
      // checked string.
      static const std::regex iso(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2}))");
      if (!std::regex_match(value.get<std::string>(), iso)) errors.push_back(at + ": not a date-time: " + value.dump());
    }
    if (value.is_object()) {
      // A name listed in required but absent from the object is reported as missing. A present key
      // with a null value counts as present and is then judged by its property schema.
      for (const auto& r : schema.value("required", json::array()))
        if (!value.contains(r.get<std::string>())) errors.push_back(at + ": missing " + r.get<std::string>());
      // A schema with no properties gives an empty object here, which decides the undeclared-field
      // case below.
      const auto props = schema.value("properties", json::object());
      // Every key of the answer is judged by exactly one rule, taken in order: a declared
      // property, then additionalProperties, then the strict undeclared-field rule.
      for (const auto& [k, v] : value.items()) {
        if (props.contains(k)) {
          // Declared properties recurse with the key appended to the path, so nested errors read
          // like "body.branch.name".
          check(props[k], v, at + "." + k, errors);
        } else if (schema.contains("additionalProperties")) {
          // additionalProperties false reports each extra key as unexpected. A schema object
          // checks each extra value, as with a translation map of language to text. true falls
          // through both tests and accepts anything.
          const auto& ap = schema["additionalProperties"];
          if (ap.is_boolean() && !ap.get<bool>()) errors.push_back(at + ": unexpected " + k);
          if (ap.is_object()) check(ap, v, at + "." + k, errors);
        } else if (schema.value("type", "") == "object" && !props.empty()) {
          // Undeclared fields would be invisible to the generated client: the contract must name them.
          errors.push_back(at + ": undeclared field " + k);
        }
      }
    }
    // Each element is checked against the one items schema, with its index in the path, for
    // example "body[0].id". Arrays without items are not inspected further.
    if (value.is_array() && schema.contains("items"))
      for (std::size_t i = 0; i < value.size(); ++i) check(schema["items"], value[i], at + "[" + std::to_string(i) + "]", errors);
  }

  // Follows a local reference such as "#/components/schemas/Branch" by stepping through
  // components, schemas and Branch from the document root. Each segment between slashes is used as
  // an object key exactly as written. Only references into this same document are supported.
  [[nodiscard]] const json& resolve(const json& ref) const {
    auto path = ref.get<std::string>();
    // rfind with position 0 is a starts-with test. A reference that does not begin with "#/"
    // records a failure but the walk still runs.
    EXPECT_EQ(path.rfind("#/", 0), 0u) << path;
    const json* node = &doc_;
    // Starts after the two-character "#/" prefix.
    std::size_t i = 2;
    while (i < path.size()) {
      auto j = path.find('/', i);
      if (j == std::string::npos) j = path.size();
      // at() throws when a segment names no key. An unresolvable reference therefore ends the
      // current test with an exception rather than a wrong match.
      node = &node->at(path.substr(i, j - i));
      i = j + 1;
    }
    // Returns a reference into the shared contract, valid for as long as the document lives.
    return *node;
  }

 private:
  // Maps an OpenAPI type name to the matching nlohmann kind. "integer" needs a value parsed as an
  // integer, so 5.0 fails while 5 passes. "number" accepts both. An unknown type name returns
  // false and is reported as a mismatch.
  static bool type_ok(const std::string& type, const json& v) {
    if (type == "object") return v.is_object();
    if (type == "array") return v.is_array();
    if (type == "string") return v.is_string();
    if (type == "integer") return v.is_number_integer();
    if (type == "number") return v.is_number();
    if (type == "boolean") return v.is_boolean();
    return false;
  }
  // Borrowed root of the contract. See the constructor for the lifetime rule.
  const json& doc_;
};

// Turns the route's method into the lower-case key OpenAPI uses under a path, so POST becomes
// "post". The route table and the contract can then be joined on the same text.
std::string lower_method(http::method m) {
  std::string s(http::method_name(m));
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// All tests in the suite share one world, built once. Samples that create, change or delete
// records leave that state for the tests that run after them.
struct contract_test : ::testing::Test {
  // Owned by the suite: allocated in SetUpTestSuite and deleted in TearDownTestSuite, so it is
  // null outside a running suite.
  static inline testing::world* w = nullptr;
  // A second business in the same world. The samples use it to show that one organisation's owner
  // gets 404 or 403 when asking for another's records.
  static inline testing::other_business other;
  static void SetUpTestSuite() {
    w = new testing::world();
    // Added after the world exists, because add_other_business writes into it.
    other = testing::add_other_business(*w);
  }
  static void TearDownTestSuite() {
    // Reset to null after deletion so a stale pointer is never reused by a later suite.
    delete w;
    w = nullptr;
  }
};

// Builds one key per operation, "verb path operationId", from both the contract and the route
// table, then requires the two sets to be equal. A route missing from the contract, or a contract
// operation with no route, shows up as a set difference. Operations marked x-planned are kept
// aside and must not be served.
TEST_F(contract_test, every_operation_in_the_contract_is_served_and_every_route_is_in_the_contract) {
  std::set<std::string> in_contract, served;
  std::set<std::string> planned;
  // Every key under a path is treated as an operation object. A path item holding something else,
  // such as a path-level parameters array, would make op.value throw.
  for (const auto& [path, item] : contract()["paths"].items())
    for (const auto& [verb, op] : item.items()) {
      // An operation published ahead of its route (so the client can be built against it) says so; the mark must
      // go as soon as the route exists, which the comparison below enforces.
      if (op.value("x-planned", false)) {
        // A planned operation still records its full key, so the later route loop can spot it
        // being served.
        planned.insert(verb + " " + path + " " + op.value("operationId", "?"));
        continue;
      }
      // "?" stands in for a missing operationId so the key still lands in the set. The expectation
      // on the next line names the operation that lacks one.
      in_contract.insert(verb + " " + path + " " + op.value("operationId", "?"));
      EXPECT_TRUE(op.contains("operationId")) << verb << ' ' << path;
      // Every published operation needs at least one tag.
      EXPECT_FALSE(op.value("tags", json::array()).empty()) << verb << ' ' << path;
      // At least one success status of 200, 201 or 204 must be declared.
      EXPECT_TRUE(op["responses"].contains("200") || op["responses"].contains("201") || op["responses"].contains("204"))
          << verb << ' ' << path;
      // Only an explicit empty security list marks an operation public. An operation with no
      // security key inherits sign-in, so it counts as protected.
      bool is_public = op.contains("security") && op["security"].empty();
      // Stays false when no route matches the path and verb, so a contract-only public operation
      // is reported here as well as by the set comparison.
      bool route_public = false;
      for (const auto& r : w->application->routes().routes())
        if (r.pattern == path && lower_method(r.verb) == verb) route_public = r.needs.level == http::access::kind::open;
      // Catches an operation open in one place and guarded in the other. For example, a route with
      // level open whose contract entry lacks "security": [] fails here.
      EXPECT_EQ(is_public, route_public) << verb << ' ' << path << ": the contract and the route disagree on sign-in";
      // Any operation that needs sign-in must document the 401 answer.
      if (!is_public) EXPECT_TRUE(op["responses"].contains("401")) << verb << ' ' << path;
    }
  for (const auto& r : w->application->routes().routes()) {
    // Uses the route's own operation_id. A route whose operationId differs from the contract's
    // gives two different keys and fails the equality.
    auto key = lower_method(r.verb) + " " + r.pattern + " " + r.operation_id;
    // A planned mark on an operation that is now served fails here, with a message naming the mark
    // to drop.
    EXPECT_FALSE(planned.contains(key)) << key << " is served: drop its x-planned mark";
    served.insert(key);
  }
  // gtest prints both sets on failure. The difference between them is the unmatched operations in
  // either direction.
  EXPECT_EQ(in_contract, served);
}

// Checks the route table on its own: every route must describe what it needs. Capability keys must
// be well formed, and only a short fixed set of paths may be open to everyone.
TEST_F(contract_test, every_route_declares_what_it_needs) {
  // The table later access-control work walks: each route with its declared capability.
  for (const auto& r : w->application->routes().routes()) {
    // describe() gives the same text the contract's x-capability must carry, so an empty text
    // would leave nothing to compare.
    auto needs = r.needs.describe();
    EXPECT_FALSE(needs.empty()) << r.pattern;
    // Keys must be lower-case words with underscores, joined by dots, with at least one dot.
    // "orders.void" passes, "orders" and "Orders.Void" fail.
    if (r.needs.level == http::access::kind::capability)
      for (const auto& key : r.needs.keys())
        EXPECT_TRUE(std::regex_match(key, std::regex(R"([a-z_]+(\.[a-z_]+)+)"))) << r.pattern << ": " << key;
    // The only open routes allowed are the login, the health check and anything under /public/.
    // Any other open pattern fails with its path.
    if (r.needs.level == http::access::kind::open)
      EXPECT_TRUE(r.pattern == "/auth/login" || r.pattern == "/health" || r.pattern.rfind("/public/", 0) == 0)
          << r.pattern << " is open to all";
  }
}

// The contract states what each operation needs (`x-capability`: "public", "signed_in" or the keys joined by " or ")
// and which live-update events it publishes (`x-publishes`); both must say what the route table declares.
TEST_F(contract_test, the_contract_states_each_routes_capability_and_events) {
  // Indexes contract operations by operationId so each route can find its entry directly. If two
  // operations share an id, the later one seen replaces the earlier.
  std::map<std::string, const json*> ops;
  for (const auto& [path, item] : contract()["paths"].items())
    for (const auto& [verb, op] : item.items())
      if (op.is_object() && op.contains("operationId")) ops[op["operationId"].get<std::string>()] = &op;
  for (const auto& r : w->application->routes().routes()) {
    auto it = ops.find(r.operation_id);
    // Unmatched routes are skipped here because the route-versus-contract test already reports
    // them.
    if (it == ops.end()) continue;  // the route-versus-contract test reports it
    const auto& op = *it->second;
    // An operation with no x-capability compares as "(none)", which differs from any non-empty
    // describe() text, so the mark cannot be left out.
    EXPECT_EQ(op.value("x-capability", std::string("(none)")), r.needs.describe())
        << r.operation_id << ": x-capability: " << r.needs.describe();
    // Missing x-publishes means no events. The comparison is of ordered lists, so the contract
    // must list events in the order the route declares them.
    std::vector<std::string> stated = op.value("x-publishes", std::vector<std::string>{});
    EXPECT_EQ(stated, r.needs.events) << r.operation_id << ": x-publishes: " << json(r.needs.events).dump();
  }
}

// What a resource's field table says a field's value must satisfy, put the contract's way. Empty where it says nothing.
json limits_of(const record::field& f) {
  // Builds the limits the service enforces on one field, under the contract's keyword names,
  // adding only the keywords that apply. A field with no length, range, choices or pattern yields
  // {}.
  json out = json::object();
  // Numbers as doubles on both sides, so 120 and 120.0 compare equal.
  if (f.max_chars) out["maxLength"] = static_cast<double>(f.max_chars);
  // A required text field counts as minLength 1, matching how the contract expresses "not empty".
  if (f.required) out["minLength"] = 1.0;
  // min and max are written only for ranged fields, and as a pair. The contract must then declare
  // both minimum and maximum.
  if (f.ranged) {
    out["minimum"] = f.min;
    out["maximum"] = f.max;
  }
  // Allowed values go through a set, so they come out sorted and without duplicates. The order in
  // the field table then does not matter, and a value listed twice counts once.
  if (!f.one_of.empty()) {
    std::set<std::string> values;
    for (auto v : f.one_of) values.emplace(v);
    out["enum"] = values;
  }
  // The pattern text is copied as is and must match the contract's pattern string exactly,
  // character for character.
  if (!f.pattern.empty()) out["pattern"] = std::string(f.pattern);
  return out;
}

// Extracts the same keywords from a contract property in the same shape as limits_of, so the two
// objects compare with plain equality. Keywords outside this list, such as format or type, are not
// part of the comparison.
json limits_in(const json& property) {
  json out = json::object();
  for (const char* key : {"maxLength", "minLength", "minimum", "maximum", "pattern"})
    if (property.contains(key)) out[key] = property[key].is_number() ? json(property[key].get<double>()) : property[key];
  if (property.contains("enum")) {
    // Enum values must be strings, because get<std::string> throws on any other kind. Null is
    // skipped since it only marks the field optional.
    std::set<std::string> values;  // null marks an optional field, not a value
    for (const auto& e : property["enum"])
      if (!e.is_null()) values.insert(e.get<std::string>());
    // As in limits_of, a set sorts and dedupes the values, so ["b","a",null] compares equal to a
    // field allowing a and b.
    out["enum"] = values;
  }
  return out;
}

// For one record type, compares each writable field's limits in the service's field table with the
// property of the same JSON name in the named schema. Fields the client cannot write, and fields
// the schema does not list, are skipped. A property present only in the contract is therefore
// never checked here.
template <class T>
void compare_limits(const std::string& schema_name) {
  validator v(contract());
  // at() throws if the schema or its properties are absent, so a renamed schema fails loudly
  // instead of passing with nothing checked.
  const auto& props = contract()["components"]["schemas"].at(schema_name).at("properties");
  for (const auto& f : record::fields<T>::table) {
    std::string name(f.json_name());
    if (!f.writable || !props.contains(name)) continue;
    // Copied because it may be replaced by the referenced schema or by a translation's value
    // schema just below.
    json property = props[name];
    // Only one level of $ref is followed. A reference that points to another reference would be
    // compared unresolved.
    if (property.contains("$ref")) property = v.resolve(property["$ref"]);
    // A translation is {"ar": text}: the limits are on each text.
    if (f.translation) property = property.value("additionalProperties", json::object());
    EXPECT_EQ(limits_in(property), limits_of(f)) << schema_name << "." << name << " in the contract differs from the service's";
  }
}

// The limits a client is told (lengths, ranges, allowed values) are the ones the service holds bodies to.
TEST_F(contract_test, the_contracts_field_limits_are_the_services) {
  // Each line pairs a record type with the request schema clients fill for it. A new writable
  // resource is covered only once a line like these is added.
  compare_limits<branches::branch>("BranchUpdate");
  compare_limits<orgs::org>("OrgUpdate");
  compare_limits<inventory::ingredient>("IngredientUpdate");
  compare_limits<inventory::category>("InventoryCategoryUpdate");
  compare_limits<staff::employee>("EmployeeFields");
  compare_limits<staff::work_shift>("WorkShiftWrite");
  compare_limits<menu::item>("MenuItemUpdate");
  compare_limits<menu::category>("MenuCategoryUpdate");
}

// Drives real requests through the service and checks each one three ways. The status must be the
// one expected, that status must be declared for the operation, and the body must validate against
// the declared schema. It finally requires every route to have at least one sample. The samples
// share the suite's world and run in order, so many rely on what earlier ones created, changed or
// deleted.
TEST_F(contract_test, answers_match_the_declared_schemas) {
  validator v(contract());
  // Tokens for three demo accounts. The samples use the owner for allowed calls, the teller for
  // refused ones and the admin for cross-organisation calls. An empty token sends the request
  // unsigned.
  auto owner = w->token_for("owner@demo.test");
  auto admin = w->token_for("admin@demo.test");
  auto teller = w->token_for("teller@demo.test");
  const auto& d = w->demo;
  // op_path is the contract's path template and target the concrete URL with its ids and query.
  // expect is the exact status the call must return. Empty token and body mean none is sent.
  struct sample {
    std::string op_path;
    http::method verb;
    std::string target;
    std::string token;
    std::string body;
    unsigned expect;
  };
  // A throwaway branch that exists only so the branch delete sample can answer 204 without
  // removing a branch other samples use.
  branches::branch doomed;
  doomed.id = util::new_id();
  doomed.org_id = d.org_id;
  doomed.name = "Doomed";
  w->data.branches->create(doomed);
  auto teller_id = w->user("teller@demo.test").id;
  auto owner_id = w->user("owner@demo.test").id;
  // The teller system role. The samples expect deleting it to give 409, while edits and grant
  // changes on it succeed.
  auto teller_role = w->data.authz->system_role(d.org_id, "teller")->id;
  // A custom role created here only so the role delete sample has something it may remove,
  // answering 204.
  authz::role spare;
  spare.id = util::new_id();
  spare.org_id = d.org_id;
  spare.kind = "kitchen";
  spare.name_en = "Spare";
  spare.name_ar = "احتياطي";
  w->data.authz->create_role(spare);
  auto spare_role = spare.id;
  // Takes the first entry that list_flags returns for the demo organisation. at(0) throws if there
  // is none, so the demo data must hold at least one flag. That flag is reviewed once for 200,
  // then again for 409.
  auto open_flag = w->data.authz->list_flags({d.org_id, false, std::nullopt, 0, 1}).data.at(0).id;
  // A user created to be deleted, so the user delete sample answers 204 without touching the
  // accounts the tokens belong to.
  users::user leaving;
  leaving.id = util::new_id();
  leaving.org_id = d.org_id;
  leaving.branch_id = d.home_branch_id;
  leaving.name = "Leaving";
  leaving.role = "teller";
  w->data.users->create(leaving);
  std::string other_branch;
  // Keeps the last listed branch other than the home one. It is added to and then removed from the
  // teller's branches.
  for (const auto& b : w->data.branches->list({d.org_id, false, std::nullopt}))
    if (b.id != d.home_branch_id) other_branch = b.id;
  const auto users_of = "/api/users/" + teller_id;
  // The catalogue: a seeded ingredient and categories, a spare category to delete.
  const auto inv_org = "/api/inventory/orgs/" + d.org_id;
  const auto inv_other = "/api/inventory/orgs/" + other.org.id;
  // First ingredient in the demo catalogue. at(0) throws on an empty catalogue. It is the target
  // for edits, par levels, movements and stocktake lines.
  const auto seeded = w->data.inventory->catalog({d.org_id}).at(0).id;
  std::string general_cat, milk_cat;
  // Picks the categories by slug. The samples expect "general" to refuse deletion and refuse
  // becoming packaging, both with errors. "milk" is the one edited and the one deleted with a
  // missing reassign target.
  for (const auto& c : w->data.inventory->categories(d.org_id)) {
    if (c.slug == "general") general_cat = c.id;
    if (c.slug == "milk") milk_cat = c.id;
  }
  // A category nothing refers to, so its delete sample answers 204.
  inventory::category spare_cat;
  spare_cat.id = util::new_id();
  spare_cat.org_id = d.org_id;
  spare_cat.name = "Spare";
  spare_cat.slug = "spare";
  w->data.inventory->create_category(spare_cat);
  const auto par_of = "/api/inventory/branches/" + d.home_branch_id + "/stock/" + seeded + "/par";
  // Something on hand at the home branch to record waste of.
  std::string waste_target;
  // The first stock row with at least one unit on hand. A waste record needs stock to draw on.
  for (const auto& r : w->data.inventory->stock(d.home_branch_id))
    if (r.on_hand >= 1 && waste_target.empty()) waste_target = r.org_ingredient_id;
  // An open count at the home branch, and one at the spare branch to cancel.
  auto open_count = [&](const std::string& branch) {
    // Creates an open stocktake at the given branch with one line for the seeded ingredient, and
    // returns its id.
    inventory::stocktake t;
    t.id = util::new_id();
    t.org_id = d.org_id;
    t.branch_id = branch;
    w->data.inventory->create_stocktake(t, std::nullopt);
    w->data.inventory->add_stocktake_line(t.id, seeded, 0);
    return t.id;
  };
  // With this count open at the home branch, the sample that starts another count there expects
  // 409. This count is then filled, finalised and re-finalised in that order.
  const auto count_path = "/api/stocktakes/" + open_count(d.home_branch_id);
  auto count_branch = [&](const char* name) {
    // Creates a branch under the demo organisation and returns its id, so a count can sit where no
    // other sample looks.
    branches::branch b;
    b.id = util::new_id();
    b.org_id = d.org_id;
    b.name = name;
    w->data.branches->create(b);
    return b.id;
  };
  // A count at a branch of its own, kept only for the cancel samples: 403 for the teller, then
  // 200, then 409 once it is already cancelled.
  const auto spare_count_path = "/api/stocktakes/" + open_count(count_branch("Counted elsewhere"));
  // Has no count, so starting one there succeeds with 201 while the home branch gives 409.
  const auto fresh_branch = count_branch("Never counted");
  // Staff records to act on: someone at the home branch, an unused shift, a pattern cell, an empty department.
  std::string staff_person, staff_shift, staff_cell, empty_department, linkable_user;
  // The first active employee of kind "app" at the home branch. It is edited and then deleted, so
  // its delete sample must run after its edits.
  for (const auto& e : w->data.staff->employees({d.org_id, "active", std::nullopt, std::vector<std::string>{d.home_branch_id}}))
    if (e.kind == "app" && staff_person.empty()) staff_person = e.id;
  // A shift no one is scheduled on, edited and then deleted with 204.
  staff::work_shift spare_shift;
  spare_shift.id = util::new_id();
  spare_shift.org_id = d.org_id;
  spare_shift.name = "Spare";
  w->data.staff->create_shift(spare_shift);
  staff_shift = spare_shift.id;
  // The first schedule assignment. at(0) throws if the demo has none, and the delete sample
  // removes it.
  staff_cell = w->data.staff->assignments(d.org_id).at(0).id;
  // Keeps the last department with no employees. Deleting a department still in use would not
  // answer 204.
  for (const auto& dep : w->data.staff->departments(d.org_id))
    if (dep.employee_count == 0) empty_department = dep.id;
  linkable_user = w->data.staff->linkable(d.org_id, std::nullopt).at(0).user_id;
  // One late-deduction tier, in the body shape the settings endpoint takes, with an open-ended
  // upper bound.
  const std::string rung = R"({"from_minutes":1,"to_minutes":null,"kind":"minutes","value":15})";
  // A small menu of the demo business for the menu operations' samples.
  menu::category drinks;
  // A fresh category for the menu samples. The new item goes into it, and it is renamed and
  // reordered.
  drinks.id = util::new_id();
  drinks.org_id = d.org_id;
  drinks.name = "Drinks";
  w->data.menu->create_category(drinks, std::nullopt);
  // Starts as a copy of drinks so it belongs to the same organisation, then gets its own id and
  // name. It is the category deleted with 204.
  menu::category spare_category = drinks;
  spare_category.id = util::new_id();
  spare_category.name = "Spare";
  w->data.menu->create_category(spare_category, std::nullopt);
  // The item most menu samples act on. Its price is in the service's integer money units.
  menu::item latte;
  latte.id = util::new_id();
  latte.org_id = d.org_id;
  latte.category_id = drinks.id;
  latte.name = "Latte";
  latte.base_price = 6000;
  w->data.menu->create_item(latte, std::nullopt);
  menu::size latte_size{util::new_id(), latte.id, "one_size", 6000, 0, true};
  w->data.menu->insert_size(latte_size);
  // A copy of the latte with a new id and name, made only to be deleted with 204.
  menu::item doomed_item = latte;
  doomed_item.id = util::new_id();
  doomed_item.name = "Doomed";
  w->data.menu->create_item(doomed_item, std::nullopt);
  std::string milk_group;
  // Keeps the last modifier group with legacy_addon_type set. Its options give the samples an
  // option to edit and one to delete.
  for (const auto& g : w->data.menu->groups(d.org_id)) if (g.legacy_addon_type) milk_group = g.id;
  std::string oat, spare_option;
  // Options of that group in listing order: the first becomes oat and the second spare_option.
  // spare_option stays empty if the group has only one.
  for (const auto& o : w->data.menu->options(d.org_id)) {
    if (o.group_id != milk_group) continue;
    if (oat.empty()) oat = o.id;
    else if (spare_option.empty()) spare_option = o.id;
  }
  std::string menu_order;
  for (const auto& c : w->data.menu->categories(d.org_id)) menu_order += (menu_order.empty() ? "\"" : ",\"") + c.id + "\"";
  // Returns the key of a branch price override as an unclosed JSON object. Callers append the
  // remaining fields and the closing brace, or just "}" for the delete body.
  auto key_of = [&](const std::string& branch) {
    return R"({"scope":"branch","branch_id":")" + branch + R"(","target_type":"menu_item_size","target_id":")" +
           latte_size.id + "\"";
  };
  std::string warehouse_id;
  // The organisation's warehouse. A price override aimed at it is expected to be refused with 422.
  for (const auto& b : w->data.branches->list({d.org_id, true, std::nullopt}))
    if (b.kind == "warehouse") warehouse_id = b.id;
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";
  // Query suffix for routes that take the organisation as a parameter. Some samples append more
  // parameters with "&".
  const std::string org_q = "?org_id=" + d.org_id;
  // The order below matters. Creations must run before conflicts on the same data, such as a
  // second department or employee with the same name. Deletes must follow the edits they would
  // undo. The stocktake run has to go through items, finalize and cancel in the sequence shown.
  std::vector<sample> samples = {
      {"/auth/login", http::method::post, "/api/auth/login", "", R"({"email":"owner@demo.test","password":")" + std::string(testing::demo_password) + "\"}", 200},
      {"/auth/login", http::method::post, "/api/auth/login", "", R"({"email":"owner@demo.test","password":"nope"})", 401},
      {"/auth/login", http::method::post, "/api/auth/login", "", R"({"email":"owner@demo.test"})", 422},
      {"/auth/login", http::method::post, "/api/auth/login", "", "{", 400},
      {"/auth/me", http::method::get, "/api/auth/me", admin, "", 200},
      {"/auth/me", http::method::get, "/api/auth/me", "", "", 401},
      {"/orgs", http::method::get, "/api/orgs?page=1&per_page=5", admin, "", 200},
      {"/orgs", http::method::get, "/api/orgs", owner, "", 200},
      {"/orgs", http::method::get, "/api/orgs?page=0", owner, "", 400},
      {"/orgs/{id}", http::method::get, "/api/orgs/" + d.org_id, owner, "", 200},
      {"/orgs/{id}", http::method::get, "/api/orgs/" + other.org.id, owner, "", 404},
      {"/orgs/{id}", http::method::get, "/api/orgs/missing", admin, "", 404},
      {"/orgs/{id}", http::method::patch, "/api/orgs/" + d.org_id, owner, R"({"day_starts_at":"03:00"})", 200},
      {"/orgs/{id}", http::method::patch, "/api/orgs/" + d.org_id, owner, R"({"day_starts_at":"06:00"})", 422},
      {"/orgs/{id}", http::method::patch, "/api/orgs/" + d.org_id, owner, R"({"version":1})", 409},
      {"/orgs/{id}", http::method::patch, "/api/orgs/" + d.org_id, teller, R"({"day_starts_at":"01:00"})", 403},
      {"/orgs/{id}", http::method::patch, "/api/orgs/" + other.org.id, owner, R"({"day_starts_at":"01:00"})", 404},
      {"/orgs/{id}/onboarding", http::method::get, "/api/orgs/" + d.org_id + "/onboarding", owner, "", 200},
      {"/orgs/{id}/onboarding", http::method::get, "/api/orgs/" + other.org.id + "/onboarding", owner, "", 404},
      {"/branches", http::method::get, "/api/branches?include_warehouses=true", owner, "", 200},
      {"/branches", http::method::get, "/api/branches?org_id=" + other.org.id, admin, "", 200},
      {"/branches", http::method::get, "/api/branches", teller, "", 200},
      {"/branches", http::method::get, "/api/branches", admin, "", 422},
      {"/branches", http::method::get, "/api/branches?org_id=" + other.org.id, owner, "", 403},
      {"/branches", http::method::get, "/api/branches", "", "", 401},
      {"/branches/{id}", http::method::get, "/api/branches/" + d.home_branch_id, teller, "", 200},
      {"/branches/{id}", http::method::get, "/api/branches/" + other.branch.id, owner, "", 404},
      {"/branches", http::method::post, "/api/branches", owner,
       R"({"org_id":")" + d.org_id + R"(","kind":"branch","name":"Contract","timezone":"Africa/Cairo","standard_float":5000})", 201},
      {"/branches", http::method::post, "/api/branches", owner, R"({"name":"No zone","timezone":"Mars/Olympus"})", 422},
      {"/branches", http::method::post, "/api/branches", teller, R"({"name":"x","timezone":"Africa/Cairo"})", 403},
      {"/branches/{id}", http::method::patch, "/api/branches/" + d.home_branch_id, owner, R"({"old_bill_hours":4})", 200},
      {"/branches/{id}", http::method::patch, "/api/branches/" + d.home_branch_id, owner, R"({"tax_rate":14})", 422},
      {"/branches/{id}", http::method::patch, "/api/branches/" + other.branch.id, owner, R"({"name":"x"})", 404},
      {"/branches/{id}", http::method::del, "/api/branches/" + doomed.id, owner, "", 204},
      {"/branches/{id}", http::method::del, "/api/branches/missing", owner, "", 404},
      {"/timezones", http::method::get, "/api/timezones", teller, "", 200},
      {"/users", http::method::get, "/api/users?q=o&per_page=2", owner, "", 200},
      {"/users", http::method::get, "/api/users?page=0", owner, "", 400},
      {"/users", http::method::get, "/api/users", admin, "", 422},
      {"/users", http::method::get, "/api/users?org_id=" + other.org.id, owner, "", 403},
      {"/users", http::method::post, "/api/users", owner,
       R"({"name":"Contract Waiter","role":"waiter","org_id":")" + d.org_id + R"(","pin":"580317","phone":null})", 201},
      {"/users", http::method::post, "/api/users", owner, R"({"name":"No PIN","role":"waiter"})", 422},
      {"/users", http::method::post, "/api/users", owner,
       R"({"name":"Same mail","role":"branch_manager","email":"owner@demo.test","password":"pw"})", 409},
      {"/users", http::method::post, "/api/users", teller, R"({"name":"x","role":"waiter","pin":"580318"})", 403},
      {"/users/pin-suggestion", http::method::get, "/api/users/pin-suggestion", owner, "", 200},
      {"/users/pin-suggestion", http::method::get, "/api/users/pin-suggestion", admin, "", 422},
      {"/users/pin-suggestion", http::method::get, "/api/users/pin-suggestion", teller, "", 403},
      {"/users/{id}", http::method::get, users_of, owner, "", 200},
      {"/users/{id}", http::method::get, "/api/users/" + other.owner.id, owner, "", 404},
      {"/users/{id}", http::method::patch, users_of, owner, R"({"phone":"201223456780","is_active":true})", 200},
      {"/users/{id}", http::method::patch, users_of, owner, R"({"email":"not mail"})", 422},
      {"/users/{id}", http::method::patch, users_of, owner, R"({"email":"manager@demo.test"})", 409},
      {"/users/{id}", http::method::patch, "/api/users/" + other.owner.id, owner, R"({"name":"x"})", 404},
      {"/users/{id}", http::method::patch, users_of, teller, R"({"name":"x"})", 403},
      {"/users/{id}", http::method::del, "/api/users/" + leaving.id, owner, "", 204},
      {"/users/{id}", http::method::del, "/api/users/" + owner_id, owner, "", 409},
      {"/users/{id}", http::method::del, "/api/users/missing", owner, "", 404},
      {"/users/{id}/branches", http::method::post, users_of + "/branches", owner,
       R"({"branch_id":")" + other_branch + R"("})", 200},
      {"/users/{id}/branches", http::method::post, users_of + "/branches", owner, R"({"branch_id":"missing"})", 422},
      {"/users/{id}/branches", http::method::get, users_of + "/branches", owner, "", 200},
      {"/users/{id}/branches", http::method::get, "/api/users/missing/branches", owner, "", 404},
      {"/users/{id}/branches/{branchId}", http::method::del, users_of + "/branches/" + other_branch, owner, "", 204},
      {"/users/{id}/branches/{branchId}", http::method::del, users_of + "/branches/" + d.home_branch_id, owner, "", 409},
      {"/authz/me", http::method::get, "/api/authz/me", teller, "", 200},
      {"/authz/me", http::method::get, "/api/authz/me?branch_id=" + d.home_branch_id, owner, "", 200},
      {"/authz/me", http::method::get, "/api/authz/me?branch_id=" + other.branch.id, owner, "", 404},
      {"/authz/me", http::method::get, "/api/authz/me", "", "", 401},
      {"/authz/explain", http::method::get, "/api/authz/explain?user_id=" + teller_id + "&capability=orders.void", owner, "", 200},
      {"/authz/explain", http::method::get, "/api/authz/explain?user_id=" + teller_id + "&capability=nope", owner, "", 422},
      {"/authz/explain", http::method::get, "/api/authz/explain?user_id=" + other.owner.id + "&capability=orders.void", owner, "", 404},
      {"/authz/explain", http::method::get, "/api/authz/explain?user_id=" + teller_id + "&capability=orders.void", teller, "", 403},
      {"/authz/roles", http::method::get, "/api/authz/roles", owner, "", 200},
      {"/authz/roles", http::method::get, "/api/authz/roles", teller, "", 403},
      {"/authz/roles", http::method::post, "/api/authz/roles", owner, R"({"name_en":"Contract role","name_ar":"دور","kind":"waiter","copy_from":null})", 201},
      {"/authz/roles", http::method::post, "/api/authz/roles", owner, R"({"name_en":"Contract role","name_ar":"دور آخر","kind":"waiter"})", 409},
      {"/authz/roles", http::method::post, "/api/authz/roles", owner, R"({"name_en":"","name_ar":"x","kind":"waiter"})", 422},
      {"/authz/roles/{id}", http::method::get, "/api/authz/roles/" + teller_role, owner, "", 200},
      {"/authz/roles/{id}", http::method::get, "/api/authz/roles/" + teller_role, teller, "", 403},
      {"/authz/roles/{id}", http::method::get, "/api/authz/roles/missing", owner, "", 404},
      {"/authz/roles/{id}", http::method::patch, "/api/authz/roles/" + teller_role, owner, R"({"name_en":"Till","name_ar":"كاشير"})", 200},
      {"/authz/roles/{id}", http::method::patch, "/api/authz/roles/missing", owner, R"({"name_en":"x","name_ar":"y"})", 404},
      {"/authz/roles/{id}", http::method::del, "/api/authz/roles/" + teller_role, owner, "", 409},
      {"/authz/roles/{id}", http::method::del, "/api/authz/roles/" + spare_role, owner, "", 204},
      {"/authz/roles/{id}/grants", http::method::put, "/api/authz/roles/" + teller_role + "/grants", owner,
       R"({"capability":"refunds.create","granted":true,"limits":{"max_amount":1250}})", 200},
      {"/authz/roles/{id}/grants", http::method::put, "/api/authz/roles/" + teller_role + "/grants", owner,
       R"({"capability":"orders.read","granted":false})", 409},
      {"/authz/roles/{id}/grants", http::method::put, "/api/authz/roles/" + teller_role + "/grants", owner,
       R"({"capability":"platform.orgs.create","granted":true})", 422},
      {"/authz/policy", http::method::get, "/api/authz/policy", owner, "", 200},
      {"/authz/policy", http::method::put, "/api/authz/policy", owner, R"({"capability":"orders.void","ask_manager":false})", 200},
      {"/authz/policy", http::method::put, "/api/authz/policy", owner, R"({"capability":"org.settings.read","ask_manager":true})", 422},
      {"/authz/users/{id}", http::method::get, "/api/authz/users/" + teller_id + "?branch_id=" + d.home_branch_id, owner, "", 200},
      {"/authz/users/{id}", http::method::get, "/api/authz/users/" + other.owner.id, owner, "", 404},
      {"/authz/users/{id}/assignments", http::method::put, "/api/authz/users/" + teller_id + "/assignments", owner,
       R"({"assignments":[{"role_id":")" + teller_role + R"(","all_branches":false,"branch_ids":[")" + d.home_branch_id + R"("]}]})", 200},
      {"/authz/users/{id}/assignments", http::method::put, "/api/authz/users/" + owner_id + "/assignments", owner,
       R"({"assignments":[]})", 409},
      {"/authz/users/{id}/assignments", http::method::put, "/api/authz/users/" + teller_id + "/assignments", owner,
       R"({"assignments":[{"role_id":"missing","all_branches":true}]})", 422},
      {"/authz/users/{id}/overrides", http::method::put, "/api/authz/users/" + teller_id + "/overrides", owner,
       R"({"capability":"orders.void","effect":"deny","branch_id":null,"reason":"  "})", 200},
      {"/authz/users/{id}/overrides", http::method::put, "/api/authz/users/" + teller_id + "/overrides", owner,
       R"({"capability":"pos.sign_in","effect":"deny","branch_id":null})", 409},
      {"/authz/users/{id}/overrides", http::method::put, "/api/authz/users/" + teller_id + "/overrides", owner,
       R"({"capability":"orders.void","effect":"maybe"})", 422},
      {"/authz/flags", http::method::get, "/api/authz/flags?include_reviewed=true&page=1&per_page=5", owner, "", 200},
      {"/authz/flags", http::method::get, "/api/authz/flags?page=0", owner, "", 400},
      {"/authz/flags", http::method::get, "/api/authz/flags", teller, "", 403},
      {"/authz/flags/{id}/review", http::method::post, "/api/authz/flags/" + open_flag + "/review", owner, "", 200},
      {"/authz/flags/{id}/review", http::method::post, "/api/authz/flags/" + open_flag + "/review", owner, "", 409},
      {"/authz/flags/{id}/review", http::method::post, "/api/authz/flags/missing/review", owner, "", 404},
      {"/authz/flags/bulk-review", http::method::post, "/api/authz/flags/bulk-review", owner,
       R"({"flag_ids":[")" + open_flag + R"(","missing"],"note":"seen"})", 200},
      {"/authz/flags/bulk-review", http::method::post, "/api/authz/flags/bulk-review", owner, R"({"flag_ids":[]})", 422},
      {"/inventory/orgs/{org}/catalog", http::method::get, inv_org + "/catalog?q=milk", owner, "", 200},
      {"/inventory/orgs/{org}/catalog", http::method::get, inv_org + "/catalog", teller, "", 403},
      {"/inventory/orgs/{org}/catalog", http::method::get, inv_other + "/catalog", owner, "", 404},
      {"/inventory/orgs/{org}/catalog", http::method::post, inv_org + "/catalog", owner,
       R"({"name":"Saffron","unit":"g","cost_per_unit":1250.5,"yield_pct":100,"density_g_per_ml":null})", 201},
      {"/inventory/orgs/{org}/catalog", http::method::post, inv_org + "/catalog", owner, R"({"name":"x","unit":"oz"})", 422},
      {"/inventory/orgs/{org}/catalog", http::method::post, inv_org + "/catalog", teller, R"({"name":"x"})", 403},
      {"/inventory/orgs/{org}/catalog", http::method::post, inv_org + "/catalog", owner, "[", 400},
      {"/inventory/orgs/{org}/catalog", http::method::post, inv_other + "/catalog", owner, R"({"name":"x"})", 404},
      {"/inventory/orgs/{org}/catalog/{ingredient}", http::method::patch, inv_org + "/catalog/" + seeded, owner,
       R"({"description":"Arrives on Sundays","version":1})", 200},
      {"/inventory/orgs/{org}/catalog/{ingredient}", http::method::patch, inv_org + "/catalog/" + seeded, owner,
       R"({"description":"stale","version":1})", 409},
      {"/inventory/orgs/{org}/catalog/{ingredient}", http::method::patch, inv_org + "/catalog/" + seeded, owner,
       R"({"unit":"pcs"})", 422},
      {"/inventory/orgs/{org}/catalog/{ingredient}", http::method::patch, inv_org + "/catalog/missing", owner, "{}", 404},
      {"/inventory/orgs/{org}/catalog/{ingredient}", http::method::patch, inv_org + "/catalog/" + seeded, teller, "{}", 403},
      {"/inventory/orgs/{org}/catalog/{ingredient}", http::method::patch, inv_org + "/catalog/" + seeded, owner, "1", 400},
      {"/inventory/orgs/{org}/categories", http::method::get, inv_org + "/categories", owner, "", 200},
      {"/inventory/orgs/{org}/categories", http::method::get, inv_org + "/categories", teller, "", 403},
      {"/inventory/orgs/{org}/categories", http::method::get, inv_other + "/categories", owner, "", 404},
      {"/inventory/orgs/{org}/categories", http::method::post, inv_org + "/categories", owner, R"({"name":"Frozen"})", 201},
      {"/inventory/orgs/{org}/categories", http::method::post, inv_org + "/categories", owner, R"({"name":""})", 422},
      {"/inventory/orgs/{org}/categories", http::method::post, inv_org + "/categories", teller, R"({"name":"x"})", 403},
      {"/inventory/orgs/{org}/categories", http::method::post, inv_org + "/categories", owner, "nope", 400},
      {"/inventory/orgs/{org}/categories", http::method::post, inv_other + "/categories", owner, R"({"name":"x"})", 404},
      {"/inventory/orgs/{org}/categories/{category}", http::method::patch, inv_org + "/categories/" + milk_cat, owner,
       R"({"name":"Dairy","is_packaging":false})", 200},
      {"/inventory/orgs/{org}/categories/{category}", http::method::patch, inv_org + "/categories/" + general_cat, owner,
       R"({"is_packaging":true})", 422},
      {"/inventory/orgs/{org}/categories/{category}", http::method::patch, inv_org + "/categories/missing", owner, "{}", 404},
      {"/inventory/orgs/{org}/categories/{category}", http::method::patch, inv_org + "/categories/" + milk_cat, teller, "{}", 403},
      {"/inventory/orgs/{org}/categories/{category}", http::method::patch, inv_org + "/categories/" + milk_cat, owner, "{", 400},
      {"/inventory/orgs/{org}/categories/{category}", http::method::del, inv_org + "/categories/" + general_cat, owner, "", 409},
      {"/inventory/orgs/{org}/categories/{category}", http::method::del,
       inv_org + "/categories/" + milk_cat + "?reassign_to=missing", owner, "", 422},
      {"/inventory/orgs/{org}/categories/{category}", http::method::del, inv_org + "/categories/" + spare_cat.id, teller, "", 403},
      {"/inventory/orgs/{org}/categories/{category}", http::method::del, inv_org + "/categories/" + spare_cat.id, owner, "", 204},
      {"/inventory/orgs/{org}/categories/{category}", http::method::del, inv_org + "/categories/missing", owner, "", 404},
      {"/inventory/orgs/{org}/settings", http::method::get, inv_org + "/settings", owner, "", 200},
      {"/inventory/orgs/{org}/settings", http::method::get, inv_org + "/settings", teller, "", 403},
      {"/inventory/orgs/{org}/settings", http::method::get, inv_other + "/settings", owner, "", 404},
      {"/inventory/orgs/{org}/settings", http::method::put, inv_org + "/settings", owner,
       R"({"stocktake_variance_threshold_pct":7.5})", 200},
      {"/inventory/orgs/{org}/settings", http::method::put, inv_org + "/settings", owner,
       R"({"stocktake_variance_threshold_pct":101})", 422},
      {"/inventory/orgs/{org}/settings", http::method::put, inv_org + "/settings", teller,
       R"({"stocktake_variance_threshold_pct":5})", 403},
      {"/inventory/orgs/{org}/settings", http::method::put, inv_org + "/settings", owner, "x", 400},
      {"/inventory/orgs/{org}/settings", http::method::put, inv_other + "/settings", owner, "{}", 404},
      {"/inventory/branches/{branch}/stock/{ingredient}/par", http::method::put, par_of, owner,
       R"({"par_min":1.5,"par_max":null})", 200},
      {"/inventory/branches/{branch}/stock/{ingredient}/par", http::method::put, par_of, owner, R"({"par_min":-2})", 422},
      {"/inventory/branches/{branch}/stock/{ingredient}/par", http::method::put, par_of, teller, R"({"par_min":1})", 403},
      {"/inventory/branches/{branch}/stock/{ingredient}/par", http::method::put, par_of, owner, "[}", 400},
      {"/inventory/branches/{branch}/stock/{ingredient}/par", http::method::put,
       "/api/inventory/branches/" + d.home_branch_id + "/stock/missing/par", owner, "{}", 404},
      {"/inventory/branches/{branch}/stock", http::method::get, "/api/inventory/branches/" + d.home_branch_id + "/stock",
       owner, "", 200},
      {"/inventory/branches/{branch}/stock", http::method::get, "/api/inventory/branches/" + d.home_branch_id + "/stock",
       teller, "", 403},
      {"/inventory/branches/{branch}/stock", http::method::get, "/api/inventory/branches/" + other.branch.id + "/stock",
       owner, "", 404},
      {"/purchasing/orgs/{org}/suppliers", http::method::get, "/api/purchasing/orgs/" + d.org_id + "/suppliers", owner, "", 200},
      {"/purchasing/orgs/{org}/suppliers", http::method::get, "/api/purchasing/orgs/" + d.org_id + "/suppliers", teller, "", 403},
      {"/purchasing/orgs/{org}/suppliers", http::method::get, "/api/purchasing/orgs/" + other.org.id + "/suppliers", owner, "", 404},
      {"/realtime/stream", http::method::get, "/api/realtime/stream?branch_id=" + d.home_branch_id, teller, "", 200},
      {"/realtime/stream", http::method::get, "/api/realtime/stream?branch_id=" + other.branch.id, teller, "", 403},
      {"/staff/attendance/settings", http::method::get, "/api/staff/attendance/settings", owner, "", 200},
      {"/staff/attendance/settings", http::method::get, "/api/staff/attendance/settings?branch_id=" + d.home_branch_id, owner, "", 200},
      {"/staff/attendance/settings", http::method::put, "/api/staff/attendance/settings", owner,
       R"({"late_deduction_tiers":[)" + rung + "]}", 200},
      {"/staff/attendance/settings", http::method::put, "/api/staff/attendance/settings", owner,
       R"({"working_days_per_month":0})", 422},
      {"/staff/attendance/settings", http::method::put, "/api/staff/attendance/settings", teller, "{}", 403},
      {"/staff/attendance/settings/branches", http::method::get, "/api/staff/attendance/settings/branches", owner, "", 200},
      {"/staff/attendance/settings/branches/{branch_id}", http::method::del,
       "/api/staff/attendance/settings/branches/" + d.home_branch_id, owner, "", 204},
      {"/staff/employees", http::method::get, "/api/staff/employees?employment_status=active", owner, "", 200},
      {"/staff/employees", http::method::post, "/api/staff/employees", owner,
       R"({"name":"Contract Person","phone":"01009990001","branch_ids":[")" + d.home_branch_id + R"("]})", 201},
      {"/staff/employees", http::method::post, "/api/staff/employees", owner,
       R"({"name":"Contract Person","phone":"01009990001","branch_ids":[")" + d.home_branch_id + R"("]})", 409},
      {"/staff/employees", http::method::post, "/api/staff/employees", owner, R"({"name":"No Branch"})", 422},
      {"/staff/employees/linkable", http::method::get, "/api/staff/employees/linkable", owner, "", 200},
      {"/staff/employees/{id}", http::method::put, "/api/staff/employees/" + staff_person, owner,
       R"({"job_title":"Lead"})", 200},
      {"/staff/employees/{id}", http::method::put, "/api/staff/employees/missing", owner, "{}", 404},
      {"/staff/employees/{id}/device", http::method::del, "/api/staff/employees/" + staff_person + "/device", owner, "", 204},
      {"/staff/employees/{id}", http::method::del, "/api/staff/employees/" + staff_person, owner, "", 204},
      {"/staff/departments", http::method::get, "/api/staff/departments", owner, "", 200},
      {"/staff/departments", http::method::post, "/api/staff/departments", owner, R"({"name":"Pastry"})", 201},
      {"/staff/departments", http::method::post, "/api/staff/departments", owner, R"({"name":"Pastry"})", 409},
      {"/staff/departments/{id}", http::method::del, "/api/staff/departments/" + empty_department, owner, "", 204},
      {"/staff/work-shifts", http::method::get, "/api/staff/work-shifts", owner, "", 200},
      {"/staff/work-shifts", http::method::post, "/api/staff/work-shifts", owner,
       R"({"name":"Late","start_time":"16:00:00","end_time":"00:00:00"})", 201},
      {"/staff/work-shifts", http::method::post, "/api/staff/work-shifts", owner, R"({"name":""})", 422},
      {"/staff/work-shifts/{id}", http::method::patch, "/api/staff/work-shifts/" + staff_shift, owner,
       R"({"grace_minutes":5})", 200},
      {"/staff/work-shifts/{id}", http::method::del, "/api/staff/work-shifts/" + staff_shift, owner, "", 204},
      {"/staff/schedules", http::method::get, "/api/staff/schedules", owner, "", 200},
      {"/staff/schedules", http::method::post, "/api/staff/schedules", owner,
       R"({"employee_id":"missing","work_shift_id":"missing"})", 404},
      {"/staff/schedules/{id}", http::method::del, "/api/staff/schedules/" + staff_cell, owner, "", 204},
      {"/health", http::method::get, "/api/health", "", "", 200},
      {"/realtime/stream", http::method::get, "/api/realtime/stream?branch_id=" + other.branch.id, teller, "", 403},      {"/categories", http::method::get, "/api/categories" + org_q, teller, "", 200},
      {"/categories", http::method::post, "/api/categories", owner, R"({"org_id":")" + d.org_id + R"(","name":"Bakery","name_translations":{"ar":"مخبوزات"}})", 201},
      {"/categories", http::method::post, "/api/categories", owner, R"({"name":" "})", 422},
      {"/categories", http::method::post, "/api/categories", teller, R"({"name":"X"})", 403},
      {"/categories/order", http::method::put, "/api/categories/order", owner, R"({"ordered_ids":[")" + drinks.id + R"("]})", 409},
      {"/categories/order", http::method::put, "/api/categories/order", owner, R"({"ordered_ids":"x"})", 422},
      {"/categories/{id}", http::method::patch, "/api/categories/" + drinks.id, owner, R"({"name":"Hot drinks"})", 200},
      {"/categories/{id}", http::method::patch, "/api/categories/missing", owner, R"({"name":"x"})", 404},
      {"/categories/{id}", http::method::del, "/api/categories/" + spare_category.id, owner, "", 204},
      {"/costing/catalog", http::method::get, "/api/costing/catalog" + org_q + "&page=1&per_page=5", owner, "", 200},
      {"/costing/catalog", http::method::get, "/api/costing/catalog" + org_q + "&has_recipe=true", teller, "", 403},
      {"/costing/catalog", http::method::get, "/api/costing/catalog" + org_q + "&page=0", owner, "", 400},
      {"/menu-items", http::method::get, "/api/menu-items" + org_q + "&full=true", owner, "", 200},
      {"/menu-items", http::method::post, "/api/menu-items", owner, R"({"org_id":")" + d.org_id + R"(","name":"Mocha","base_price":7000,"category_id":")" + drinks.id + "\"}", 201},
      {"/menu-items", http::method::post, "/api/menu-items", owner, R"({"name":"Mocha","base_price":-1})", 422},
      {"/menu-items/{id}", http::method::get, "/api/menu-items/" + latte.id, teller, "", 200},
      {"/menu-items/{id}", http::method::get, "/api/menu-items/missing", owner, "", 404},
      {"/menu-items/{id}", http::method::patch, "/api/menu-items/" + latte.id, owner, R"({"name":"Caffe Latte"})", 200},
      {"/menu-items/{id}", http::method::patch, "/api/menu-items/" + latte.id, owner, R"({"category_id":"nope"})", 422},
      {"/menu-items/{id}", http::method::del, "/api/menu-items/" + doomed_item.id, owner, "", 204},
      {"/menu-items/{id}/studio", http::method::get, "/api/menu-items/" + latte.id + "/studio", owner, "", 200},
      {"/menu-items/{id}/duplicate", http::method::post, "/api/menu-items/" + latte.id + "/duplicate", owner, R"({"is_active":false})", 201},
      {"/menu-items/{id}/sizes", http::method::put, "/api/menu-items/" + latte.id + "/sizes", owner, R"({"sizes":[{"id":")" + latte_size.id + R"(","label":"S","price":5500},{"label":"L","price":7000}]})", 200},
      {"/menu-items/{id}/sizes", http::method::put, "/api/menu-items/" + latte.id + "/sizes", owner, R"({"sizes":[{"label":"S","price":1},{"label":"S","price":2}]})", 422},
      {"/menu-item-sizes/{sizeId}/recipe", http::method::put, "/api/menu-item-sizes/" + latte_size.id + "/recipe", owner, R"({"lines":[]})", 200},
      {"/menu-item-sizes/{sizeId}/recipe", http::method::put, "/api/menu-item-sizes/" + latte_size.id + "/recipe", owner, R"({"lines":[{"ingredient_id":"missing","quantity":1,"unit":"g"}]})", 422},
      {"/menu-items/{id}/modifier-groups", http::method::put, "/api/menu-items/" + latte.id + "/modifier-groups", owner, R"({"groups":[{"group_id":")" + milk_group + R"(","sort":0,"included_option_ids":[")" + oat + R"("]}]})", 200},
      {"/menu-items/{id}/modifier-groups", http::method::put, "/api/menu-items/" + latte.id + "/modifier-groups", owner, R"({"groups":[{"group_id":"missing"}]})", 422},
      {"/modifier-groups", http::method::get, "/api/modifier-groups" + org_q, owner, "", 200},
      {"/addon-items", http::method::get, "/api/addon-items" + org_q, teller, "", 200},
      {"/costing/addon-items", http::method::get, "/api/costing/addon-items" + org_q, owner, "", 200},
      {"/costing/addon-items", http::method::get, "/api/costing/addon-items" + org_q, teller, "", 403},
      {"/recipes/addons/{id}", http::method::get, "/api/recipes/addons/" + oat, owner, "", 200},
      {"/modifier-groups/{groupId}/options", http::method::post, "/api/modifier-groups/" + milk_group + "/options", owner, R"({"name":"Coconut milk","price":1500,"is_active":true})", 201},
      {"/modifier-groups/{groupId}/options", http::method::post, "/api/modifier-groups/" + milk_group + "/options", owner, R"({"name":"","price":1500})", 422},
      {"/modifier-options/{id}", http::method::patch, "/api/modifier-options/" + oat, owner, R"({"price":1800})", 200},
      {"/modifier-options/{id}", http::method::patch, "/api/modifier-options/" + oat, teller, R"({"price":1800})", 403},
      {"/modifier-options/{id}", http::method::del, "/api/modifier-options/" + spare_option, owner, "", 204},
      {"/modifier-options/{id}/recipe", http::method::put, "/api/modifier-options/" + oat + "/recipe", owner, "[]", 200},
      {"/modifier-options/{id}/recipe", http::method::put, "/api/modifier-options/" + oat + "/recipe", owner, R"([{"ingredient_id":"missing","quantity":1}])", 422},
      {"/branch-menu-overrides", http::method::get, "/api/branch-menu-overrides?branch_id=" + d.home_branch_id, owner, "", 200},
      {"/branch-addon-overrides", http::method::get, "/api/branch-addon-overrides?branch_id=" + d.home_branch_id, owner, "", 200},
      {"/menu-price-overrides", http::method::put, "/api/menu-price-overrides", owner, key_of(d.home_branch_id) + R"(,"price":6500,"is_available":null})", 200},
      {"/menu-price-overrides", http::method::put, "/api/menu-price-overrides", owner, key_of(warehouse_id) + R"(,"is_available":false})", 422},
      {"/menu-price-overrides", http::method::del, "/api/menu-price-overrides", owner, key_of(d.home_branch_id) + "}", 204},
      {"/uploads/menu-items/{id}", http::method::post, "/api/uploads/menu-items/" + latte.id, owner, "not a form", 422},
      {"/public/media/{file}", http::method::get, "/api/public/media/missing.png", "", "", 404},
      {"/inventory/branches/{branch}/movements", http::method::get,
       "/api/inventory/branches/" + d.home_branch_id + "/movements?org_ingredient_id=" + seeded, owner, "", 200},
      {"/inventory/branches/{branch}/movements", http::method::get,
       "/api/inventory/branches/" + d.home_branch_id + "/movements", owner, "", 400},
      {"/inventory/branches/{branch}/movements", http::method::get,
       "/api/inventory/branches/" + d.home_branch_id + "/movements?org_ingredient_id=" + seeded, teller, "", 403},
      {"/inventory/branches/{branch}/movements", http::method::get,
       "/api/inventory/branches/" + d.home_branch_id + "/movements?org_ingredient_id=missing", owner, "", 404},
      {"/inventory/branches/{branch}/waste", http::method::get,
       "/api/inventory/branches/" + d.home_branch_id + "/waste?limit=5", owner, "", 200},
      {"/inventory/branches/{branch}/waste", http::method::get,
       "/api/inventory/branches/00000000-0000-0000-0000-000000000000/waste", owner, "", 200},
      {"/inventory/branches/{branch}/waste", http::method::get,
       "/api/inventory/branches/" + d.home_branch_id + "/waste?limit=x", owner, "", 400},
      {"/inventory/branches/{branch}/waste", http::method::get,
       "/api/inventory/branches/" + d.home_branch_id + "/waste", teller, "", 403},
      {"/inventory/branches/{branch}/waste", http::method::get,
       "/api/inventory/branches/" + other.branch.id + "/waste", owner, "", 404},
      {"/inventory/branches/{branch}/waste", http::method::post,
       "/api/inventory/branches/" + d.home_branch_id + "/waste", owner,
       R"({"org_ingredient_id":")" + waste_target + R"(","quantity":1,"reason":"expired","note":null})", 201},
      {"/inventory/branches/{branch}/waste", http::method::post,
       "/api/inventory/branches/" + d.home_branch_id + "/waste", owner,
       R"({"org_ingredient_id":")" + waste_target + R"(","quantity":1,"reason":"lost"})", 422},
      {"/inventory/branches/{branch}/waste", http::method::post,
       "/api/inventory/branches/" + d.home_branch_id + "/waste", teller,
       R"({"org_ingredient_id":")" + waste_target + R"(","quantity":1,"reason":"expired"})", 403},
      {"/inventory/branches/{branch}/waste", http::method::post,
       "/api/inventory/branches/" + d.home_branch_id + "/waste", owner, "[}", 400},
      {"/inventory/branches/{branch}/waste", http::method::post,
       "/api/inventory/branches/" + other.branch.id + "/waste", owner, "{}", 404},
      {"/reports/branches/{branch}/waste-report", http::method::get,
       "/api/reports/branches/" + d.home_branch_id + "/waste-report", owner, "", 200},
      {"/reports/branches/{branch}/waste-report", http::method::get,
       "/api/reports/branches/" + d.home_branch_id + "/waste-report", teller, "", 403},
      {"/reports/branches/{branch}/waste-report", http::method::get,
       "/api/reports/branches/" + other.branch.id + "/waste-report", owner, "", 404},
      {"/stocktakes/branches/{branch}", http::method::get, "/api/stocktakes/branches/" + d.home_branch_id, owner, "", 200},
      {"/stocktakes/branches/{branch}", http::method::get, "/api/stocktakes/branches/" + d.home_branch_id, teller, "", 403},
      {"/stocktakes/branches/{branch}", http::method::get, "/api/stocktakes/branches/" + other.branch.id, owner, "", 404},
      {"/stocktakes/branches/{branch}", http::method::post, "/api/stocktakes/branches/" + d.home_branch_id, owner, "{}", 409},
      {"/stocktakes/branches/{branch}", http::method::post, "/api/stocktakes/branches/" + d.home_branch_id, owner, "[}", 400},
      {"/stocktakes/branches/{branch}", http::method::post, "/api/stocktakes/branches/" + fresh_branch, owner,
       R"({"org_ingredient_ids":["missing"]})", 422},
      {"/stocktakes/branches/{branch}", http::method::post, "/api/stocktakes/branches/" + fresh_branch, teller, "{}", 403},
      {"/stocktakes/branches/{branch}", http::method::post, "/api/stocktakes/branches/" + fresh_branch, owner,
       R"({"note":null,"category_id":null,"org_ingredient_ids":null})", 201},
      {"/stocktakes/branches/{branch}", http::method::post, "/api/stocktakes/branches/" + other.branch.id, owner, "{}", 404},
      {"/stocktakes/{id}", http::method::get, count_path, owner, "", 200},
      {"/stocktakes/{id}", http::method::get, count_path, teller, "", 403},
      {"/stocktakes/{id}", http::method::get, "/api/stocktakes/missing", owner, "", 404},
      {"/stocktakes/{id}/items", http::method::put, count_path + "/items", owner,
       R"({"items":[{"org_ingredient_id":")" + seeded + R"(","counted_qty":1,"variance_reason":null,"version":1}]})", 200},
      {"/stocktakes/{id}/items", http::method::put, count_path + "/items", owner, R"({"items":"x"})", 422},
      {"/stocktakes/{id}/items", http::method::put, count_path + "/items", owner, "[}", 400},
      {"/stocktakes/{id}/items", http::method::put, count_path + "/items", teller, R"({"items":[]})", 403},
      {"/stocktakes/{id}/items", http::method::put, "/api/stocktakes/missing/items", owner, R"({"items":[]})", 404},
      {"/stocktakes/{id}/variance-report", http::method::get, count_path + "/variance-report", owner, "", 200},
      {"/stocktakes/{id}/variance-report", http::method::get, count_path + "/variance-report", teller, "", 403},
      {"/stocktakes/{id}/variance-report", http::method::get, "/api/stocktakes/missing/variance-report", owner, "", 404},
      {"/stocktakes/{id}/finalize", http::method::post, count_path + "/finalize", owner, "", 422},
      {"/stocktakes/{id}/finalize", http::method::post, count_path + "/finalize", teller, "", 403},
      {"/stocktakes/{id}/finalize", http::method::post, "/api/stocktakes/missing/finalize", owner, "", 404},
      {"/stocktakes/{id}/items", http::method::put, count_path + "/items", owner,
       R"({"items":[{"org_ingredient_id":")" + seeded + R"(","counted_qty":1,"variance_reason":"miscount"}]})", 200},
      {"/stocktakes/{id}/finalize", http::method::post, count_path + "/finalize", owner, "", 200},
      {"/stocktakes/{id}/finalize", http::method::post, count_path + "/finalize", owner, "", 409},
      {"/stocktakes/{id}/items", http::method::put, count_path + "/items", owner, R"({"items":[]})", 409},
      {"/stocktakes/{id}/cancel", http::method::post, spare_count_path + "/cancel", teller, "", 403},
      {"/stocktakes/{id}/cancel", http::method::post, spare_count_path + "/cancel", owner, "", 200},
      {"/stocktakes/{id}/cancel", http::method::post, spare_count_path + "/cancel", owner, "", 409},
      {"/stocktakes/{id}/cancel", http::method::post, "/api/stocktakes/missing/cancel", owner, "", 404},
      {"/reports/branches/{branch}/low-stock", http::method::get, "/api/reports/branches/" + d.home_branch_id + "/low-stock", owner, "", 200},
      {"/reports/branches/{branch}/low-stock", http::method::get, "/api/reports/branches/" + d.home_branch_id + "/low-stock", teller, "", 403},
      {"/reports/branches/{branch}/low-stock", http::method::get, "/api/reports/branches/" + other.branch.id + "/low-stock", owner, "", 404},
      {"/reports/orgs/{org}/low-stock", http::method::get, "/api/reports/orgs/" + d.org_id + "/low-stock", owner, "", 200},
      {"/reports/orgs/{org}/low-stock", http::method::get, "/api/reports/orgs/" + d.org_id + "/low-stock", teller, "", 403},
      {"/reports/orgs/{org}/low-stock", http::method::get, "/api/reports/orgs/" + other.org.id + "/low-stock", owner, "", 404},
      {"/reports/branches/{branch}/inventory-valuation", http::method::get, "/api/reports/branches/" + d.home_branch_id + "/inventory-valuation", owner, "", 200},
      {"/reports/branches/{branch}/inventory-valuation", http::method::get, "/api/reports/branches/" + d.home_branch_id + "/inventory-valuation", teller, "", 403},
      {"/reports/branches/{branch}/inventory-valuation", http::method::get, "/api/reports/branches/" + other.branch.id + "/inventory-valuation", owner, "", 404},
      {"/reports/orgs/{org}/inventory-valuation", http::method::get, "/api/reports/orgs/" + d.org_id + "/inventory-valuation", owner, "", 200},
      {"/reports/orgs/{org}/inventory-valuation", http::method::get, "/api/reports/orgs/" + d.org_id + "/inventory-valuation", teller, "", 403},
      {"/reports/orgs/{org}/inventory-valuation", http::method::get, "/api/reports/orgs/" + other.org.id + "/inventory-valuation", owner, "", 404},
      {"/public/signup/start", http::method::post, "/api/public/signup/start", "", R"({"business_name":"Corner Cup","name":"Mona","email":"mona@corner.test","phone":"01001234599","password":"brew2026cups","language":"ar"})", 201},
      {"/public/signup/start", http::method::post, "/api/public/signup/start", "", R"({"business_name":"Corner Cup","name":"Mona","email":"owner@demo.test","phone":"01001234598","password":"brew2026cups"})", 409},
      {"/public/signup/start", http::method::post, "/api/public/signup/start", "", R"({"business_name":"Corner Cup","name":"Mona","email":"mona2@corner.test","phone":"01001234598","password":"short1"})", 422},
      {"/public/signup/verify", http::method::post, "/api/public/signup/verify", "", R"({"signup_id":"missing","code":"123456"})", 410},
      {"/public/signup/verify", http::method::post, "/api/public/signup/verify", "", R"({"signup_id":1})", 422},
      {"/public/signup/complete", http::method::post, "/api/public/signup/complete", "", R"({"signup_token":"nope"})", 410},
      {"/orgs/{id}/onboarding/finish", http::method::post, "/api/orgs/" + d.org_id + "/onboarding/finish", teller, "", 403},
      {"/orgs/{id}/onboarding/finish", http::method::post, "/api/orgs/" + d.org_id + "/onboarding/finish", owner, "", 200},
  };
  // Collects "verb path" for each sample's operation, without the operationId, so it can be
  // matched against the route table's verb and pattern afterwards.
  std::set<std::string> exercised;
  for (const auto& s : samples) {
    // Runs the request through the whole service, including sign-in and access checks, with the
    // sample's token and body.
    auto r = w->call(s.verb, s.target, s.token, s.body);
    auto label = std::string(http::method_name(s.verb)) + " " + s.target;
    // ASSERT stops the whole test at the first wrong status, so later samples never run against
    // state this one failed to set up. The body is printed to show why.
    ASSERT_EQ(r.status, s.expect) << label << ": " << r.body;
    // The op_path and verb must name an operation in the contract. Indexing a const JSON object
    // does not insert a missing key.
    const auto& op = contract()["paths"][s.op_path][lower_method(s.verb)];
    exercised.insert(lower_method(s.verb) + " " + s.op_path);
    auto code = std::to_string(r.status);
    // A status the service really returns must also be declared for that operation. This catches
    // an undocumented 409 or 422 even when the sample expected it.
    ASSERT_TRUE(op["responses"].contains(code)) << label << ": status " << code << " is not in the contract";
    auto resp = op["responses"][code];
    // Declared responses may point to a shared response under components. That response is
    // resolved one level.
    if (resp.contains("$ref")) resp = v.resolve(resp["$ref"]);
    // A 204 must carry no body, and its contract entry must declare no content. Nothing is left to
    // validate.
    if (r.status == 204) {
      EXPECT_TRUE(r.body.empty()) << label;
      EXPECT_FALSE(resp.contains("content")) << label;
      continue;
    }
    // A streaming answer only needs an event-stream entry in the contract. Detaching leaves the
    // stream running without blocking the loop.
    if (r.stream) {
      EXPECT_TRUE(resp["content"].contains("text/event-stream")) << label;
      r.stream->detach();
      continue;
    }
    // Every other answer must be declared as JSON. json::parse throws if the body is not valid
    // JSON, which also fails the test.
    ASSERT_TRUE(resp["content"].contains("application/json")) << label;
    std::vector<std::string> errors;
    // "body" is the root of every error path, so messages read like "body.data[0].name: missing
    // id".
    v.check(resp["content"]["application/json"]["schema"], json::parse(r.body), "body", errors);
    // Each schema error is a separate failure. One answer can report several problems at once.
    for (const auto& e : errors) ADD_FAILURE() << label << ": " << e;
  }
  // A route with no sample fails here even if the contract lists it, so new routes need at least
  // one entry in the table above.
  for (const auto& r : w->application->routes().routes())
    EXPECT_TRUE(exercised.contains(lower_method(r.verb) + " " + r.pattern)) << "no sample answer checked for " << r.pattern;
}

// A browser sends a request with a header the preflight did not allow only after refusing it outright, so every
// header the contract takes, and every one the client adds to each call, must be in the preflight's answer.
TEST_F(contract_test, the_preflight_allows_every_header_the_clients_send) {
  // Lower-cases header names, because HTTP header names are case-insensitive and the preflight may
  // echo them in any case.
  auto lower = [](std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // Headers every client call may carry whatever the contract says. Header parameters declared in
  // the contract are added to these.
  std::set<std::string> needed{"authorization", "content-type", "x-org-id", "x-branch-id", "x-tavro-export"};
  for (const auto& [path, item] : contract()["paths"].items())
    for (const auto& [verb, op] : item.items())
      for (auto p : op.value("parameters", json::array())) {
        if (p.contains("$ref")) p = validator(contract()).resolve(p["$ref"]);
        // Only parameters sent as headers matter here. Query and path parameters never appear in a
        // preflight.
        if (p.value("in", "") == "header") needed.insert(lower(p["name"].get<std::string>()));
      }
  // The idempotency header must come from the contract's own parameters, since the baseline set
  // does not include it.
  EXPECT_TRUE(needed.contains("idempotency-key"));

  // Acts as a browser asking whether a POST with these headers may be sent. The origin and request
  // headers mirror what a client would send.
  auto pre = w->call(http::method::options, "/api/branches", "", "",
                     {{"Origin", "tavro://localhost"}, {"Access-Control-Request-Method", "POST"},
                      {"Access-Control-Request-Headers", "authorization,content-type,idempotency-key,x-org-id"}});
  // A successful preflight answers 204 with no body.
  ASSERT_EQ(pre.status, 204u);
  std::set<std::string> allowed;
  // An absent Allow-Headers header reads as an empty list, so every needed header is then reported
  // missing.
  auto list = pre.headers.get("Access-Control-Allow-Headers").value_or("");
  // Splits the comma list and trims spaces around each name. For example, "Authorization,
  // Content-Type" becomes "authorization" and "content-type". A trailing comma would add an empty
  // name, which matches nothing needed.
  for (std::size_t i = 0; i < list.size();) {
    auto j = list.find(',', i);
    if (j == std::string::npos) j = list.size();
    auto name = list.substr(i, j - i);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    allowed.insert(lower(name));
    i = j + 1;
  }
  // Every needed header is checked on its own, so the failures name each header the preflight
  // leaves out.
  for (const auto& h : needed) EXPECT_TRUE(allowed.contains(h)) << h << " is not allowed by the preflight";
  // A substring test: POST only has to appear somewhere in the allowed methods text.
  EXPECT_NE(pre.headers.get("Access-Control-Allow-Methods").value_or("").find("POST"), std::string::npos);
}

}  // namespace
}  // namespace tavro::service
