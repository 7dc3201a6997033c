// tavro-core-cli: runs core operations from JSON lines on standard input, one answer line per input line.

#include <iostream>
#include <string>

#include "bind/line_handler.hpp"

int main() {
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::cout << tavro::core::bind::handle_line(line) << '\n' << std::flush;
    }
    return 0;
}
