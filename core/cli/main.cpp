// tavro-core-cli: runs core operations from JSON lines on standard input, one answer line per input line.
// `tavro-core-cli --describe` prints the operations and their types as JSON instead.

#include <iostream>
#include <string>
#include <string_view>

#include "bind/line_handler.hpp"
#include "bind/registry.hpp"

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--describe") {
        std::cout << tavro::core::bind::describe() << '\n';
        return 0;
    }
    if (argc > 1) {
        std::cerr << "usage: tavro-core-cli [--describe]\n";
        return 2;
    }
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::cout << tavro::core::bind::handle_line(line) << '\n' << std::flush;
    }
    return 0;
}
