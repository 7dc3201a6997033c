#include "tavro/host/downloads.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavro::host {

std::optional<std::string> downloads_directory() {
    // GLib reads user-dirs.dirs once per process; a test or a user who edits it while the program runs
    // gets the new folder from the next start.
    if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); dir != nullptr && dir[0] == '/')
        return std::string(dir);
    const char* home = g_get_home_dir();
    if (home != nullptr && home[0] == '/') return std::string(home) + "/Downloads";
    return std::nullopt;
}

std::string safe_download_name(std::string_view suggested) {
    // Only the last path part: a name never chooses the folder.
    if (const auto slash = suggested.find_last_of("/\\"); slash != std::string_view::npos)
        suggested.remove_prefix(slash + 1);
    std::string out;
    for (const char c : suggested) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) continue;
        out += c;
    }
    // No hidden files and no trailing dots or spaces (other systems drop them and change the name).
    const auto first = out.find_first_not_of(". ");
    out = first == std::string::npos ? std::string() : out.substr(first);
    while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
    constexpr std::size_t max_bytes = 200;
    if (out.size() > max_bytes) {
        std::size_t cut = max_bytes;
        // Back up over UTF-8 continuation bytes so a character is never split.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xc0) == 0x80) --cut;
        out.resize(cut);
    }
    if (!g_utf8_validate(out.data(), static_cast<gssize>(out.size()), nullptr)) {
        gchar* fixed = g_utf8_make_valid(out.data(), static_cast<gssize>(out.size()));
        out = fixed;
        g_free(fixed);
    }
    return out.empty() ? std::string("download") : out;
}

std::string numbered_name(std::string_view name, int n) {
    const auto dot = name.find_last_of('.');
    const bool has_ext = dot != std::string_view::npos && dot > 0;
    const auto stem = has_ext ? name.substr(0, dot) : name;
    const auto ext = has_ext ? name.substr(dot) : std::string_view();
    return std::string(stem) + " (" + std::to_string(n) + ")" + std::string(ext);
}

std::variant<reserved_file, reserve_error> reserve_download(const std::string& directory,
                                                            std::string_view name) {
    if (g_mkdir_with_parents(directory.c_str(), 0755) != 0) {
        return reserve_error{"cannot create the folder " + directory + ": " + std::strerror(errno)};
    }
    struct stat st {};
    if (stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return reserve_error{directory + " is not a folder"};
    }
    constexpr int max_tries = 1000;
    for (int n = 1; n <= max_tries; ++n) {
        const std::string candidate = n == 1 ? std::string(name) : numbered_name(name, n);
        const std::string path = directory + "/" + candidate;
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) {
            close(fd);
            return reserved_file{path, candidate};
        }
        if (errno != EEXIST) return reserve_error{"cannot create " + path + ": " + std::strerror(errno)};
    }
    return reserve_error{"no free name for " + std::string(name) + " in " + directory};
}

}  // namespace tavro::host
