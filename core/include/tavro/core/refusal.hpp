#pragma once
// A refusal that the caller receives as a raised error carrying this message (as opposed to a coded refusal,
// which an operation returns as an ordinary record). Core operations return it; only the boundary raises it.

#include <string>
#include <utility>
#include <variant>

namespace tavro::core {

struct refusal {
    std::string message;
    friend bool operator==(const refusal&, const refusal&) = default;
};

// The result of an operation that can be refused with a plain message.
template <class T>
using outcome = std::variant<T, refusal>;

}  // namespace tavro::core
