// Where the page's downloads are saved: the user's Downloads folder, under a name that never replaces a
// file already there ("Tavro-Branches-2026-12-16 (2).xlsx" beside "Tavro-Branches-2026-12-16.xlsx").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tavro::host {

// The XDG Downloads folder ($XDG_CONFIG_HOME/user-dirs.dirs), else $HOME/Downloads.
[[nodiscard]] std::optional<std::string> downloads_directory();

// A plain file name from the name the page suggests: no folders, no control characters, no leading dots
// (a hidden file would be saved out of sight), at most 200 bytes without cutting a UTF-8 character.
// An empty result becomes "download".
[[nodiscard]] std::string safe_download_name(std::string_view suggested);

// "name (n).ext" for n ≥ 2; the extension is what follows the last dot ("a.tar.gz" → "a.tar (2).gz").
[[nodiscard]] std::string numbered_name(std::string_view name, int n);

struct reserved_file {
    std::string path;  // absolute path of the new, empty file
    std::string name;  // its file name
};

struct reserve_error {
    std::string message;
};

// Creates the folder when it is missing, then creates `name` there, or the first free numbered name,
// exclusively: two saves at once never get the same file, and an existing file is never opened.
[[nodiscard]] std::variant<reserved_file, reserve_error> reserve_download(const std::string& directory,
                                                                          std::string_view name);

}  // namespace tavro::host
