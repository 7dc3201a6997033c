#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "http/message.hpp"

namespace tavro::service::http {

// Serves the browser build from `root`: the file named by the decoded path when it exists inside the root,
// otherwise index.html (the application routes the path itself). Paths that try to leave the root (dot segments,
// backslashes, symlinks pointing outside) and hidden files (any segment starting with a dot) are refused with 404.
// HTML pages carry the content security policy below.
[[nodiscard]] response serve_static(const std::string& root, std::string_view path);

[[nodiscard]] std::string_view content_type_for(std::string_view file_name);

// The content security policy of a served HTML page, with the digests of its inline scripts among the script
// sources; it also forbids framing the page.
[[nodiscard]] std::string content_policy(std::string_view html);

}  // namespace tavro::service::http
