#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "http/message.hpp"

namespace tavro::service::http {

// Serves the browser build from `root`: the file named by the decoded path when it exists inside the root,
// otherwise index.html (the application routes the path itself). Paths that try to leave the root (dot segments,
// backslashes, symlinks pointing outside) are refused with 404.
[[nodiscard]] response serve_static(const std::string& root, std::string_view path);

[[nodiscard]] std::string_view content_type_for(std::string_view file_name);

}  // namespace tavro::service::http
