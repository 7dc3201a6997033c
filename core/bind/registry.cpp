/*
 * Keeps one process-wide table of operations that registrars fill during static initialisation.
 * The table is sorted by name lazily, on the first lookup after a registration, so that `find_op`
 * can binary-search it. `describe` walks the sorted table and lets each operation add its argument
 * and result types to one shared schema before joining everything into a single JSON text. `call`
 * runs one operation and turns a raised refusal or an allocation failure into a returned message,
 * leaving the writer empty.
 */
#include "bind/registry.hpp"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>

#include "bind/refusal_error.hpp"
#include "bind/typed.hpp"

namespace tavro::core::bind {

namespace {

// Operations stay in registration order until the first lookup sorts them; `sorted` turns false
// again after every registration.
struct table {
    std::vector<op_info> ops;
    bool sorted = true;
};

table& ops_table() {
    static table t;  // constructed on first use, so registrars in any translation unit may run first
    return t;
}

}  // namespace


// Each operation is pushed before the next one is checked, so a name repeated within one
// registrar's list is refused as well as one repeated across registrars.
op_registrar::op_registrar(std::initializer_list<op_info> ops) {
    auto& t = ops_table();
    for (const auto& op : ops) {
        // A second registration under one name is a programming error that would silently shadow an operation.
        if (std::any_of(t.ops.begin(), t.ops.end(), [&](const op_info& o) { return o.name == op.name; }))
            throw std::logic_error("operation registered twice: " + std::string(op.name));
        t.ops.push_back(op);
    }
    t.sorted = false;
}

// The span points into the vector, so it stays valid only while no further registrar appends to
// it.
std::span<const op_info> all_ops() {
    auto& t = ops_table();
    if (!t.sorted) {
        std::sort(t.ops.begin(), t.ops.end(), [](const op_info& a, const op_info& b) { return a.name < b.name; });
        t.sorted = true;
    }
    return t.ops;
}

// `lower_bound` relies on the name order that `all_ops` guarantees; an unknown name gives nullptr.
const op_info* find_op(std::string_view name) {
    const auto ops = all_ops();
    auto it = std::lower_bound(ops.begin(), ops.end(), name,
                               [](const op_info& o, std::string_view n) { return o.name < n; });
    if (it == ops.end() || it->name != name) return nullptr;
    return &*it;
}

std::string describe() {
    schema s;
    std::string ops;
    for (const auto& op : all_ops()) {
        if (!ops.empty()) ops += ',';
        ops += R"({"name":")" + std::string(op.name) + "\"";
        if (op.describe) {
            // Dropping the description's leading '{' joins its fields to the object opened with
            // the name: "a" with {"args":[],"result":X} gives {"name":"a","args":[],"result":X}.
            const auto d = op.describe(s, op.arg_names);
            ops += ',' + d.substr(1);  // the description's fields follow the name
        } else {
            ops += "}";
        }
    }
    // `std::map` iterates its keys in sorted order, so the input and output types come out ordered
    // by name.
    const auto types = [](const std::map<std::string, std::string>& m) {
        std::string out;
        for (const auto& [name, body] : m) out += (out.empty() ? "\"" : ",\"") + name + "\":" + body;
        return "{" + out + "}";
    };
    return R"({"operations":[)" + ops + R"(],"inputs":)" + types(s.inputs()) + R"(,"outputs":)" +
           types(s.outputs()) + "}";
}

std::optional<std::string> call(const op_info& op, value_ref arg_list, writer& out) {
    // Clearing before the run and again on failure means a partly written result never reaches the
    // caller.
    out.clear();
    try {
        if (arg_list.type() != kind::list) throw refusal_error(messages::malformed_request("arguments must be a list"));
        op.fn(args(arg_list), out);
        return std::nullopt;
    } catch (const refusal_error& e) {
        out.clear();
        return std::string(e.what());
    } catch (const std::bad_alloc&) {
        out.clear();
        return std::string("out of memory");
    }
}

}  // namespace tavro::core::bind
