// libFuzzer target over what the WebAssembly glue hands the core: an operation index and an argument tape.
// Any bytes must end in a result or a refusal, never a crash.

#include <cstdint>
#include <string_view>

#include "bind/refusal_error.hpp"
#include "bind/registry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavro::core::bind;
    const auto ops = all_ops();
    if (size < 1 || ops.empty()) return 0;
    const auto& op = ops[data[0] % ops.size()];
    document args;
    writer out;
    try {
        args.decode(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    } catch (const refusal_error&) {
        return 0;
    }
    (void)call(op, args.root(), out);
    if (!out.tape().empty()) {
        document result;
        result.decode(out.tape());  // the writer's tape must always decode
    }
    return 0;
}
