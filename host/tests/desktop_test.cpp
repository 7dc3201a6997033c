// The desktop program's own behaviour around the page: where downloads go, the context menu, one
// program per storage, and the page channel's relay.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tavro/host/assets.hpp"
#include "tavro/host/context_menu.hpp"
#include "tavro/host/downloads.hpp"
#include "tavro/host/page_channel.hpp"
#include "tavro/host/single_instance.hpp"

namespace tavro::host {
namespace {

namespace fs = std::filesystem;

// mkdtemp fills in the XXXXXX in place, creating a fresh folder with a unique name under the
// system temp folder. The folder is removed with all its contents when the object goes out of
// scope.
struct temp_dir {
    fs::path path;
    temp_dir() {
        std::string t = (fs::temp_directory_path() / "tavro-host-XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~temp_dir() { fs::remove_all(path); }
};

// Returns a file's whole contents, or an empty string when the file cannot be opened.
std::string read(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(download_names, keep_only_a_plain_visible_file_name) {
    // Each input is paired with the name safe_download_name must produce. Folder parts of Unix and
    // Windows paths are dropped, and a leading dot is removed. Control characters are stripped, as
    // are trailing dots and spaces. A name left empty, or equal to "..", becomes "download", and
    // non-ASCII letters are kept.
    const std::array<std::pair<std::string_view, std::string_view>, 9> cases{{
        {"Tavro-Branches-2026-12-16.xlsx", "Tavro-Branches-2026-12-16.xlsx"},
        {"../../.bashrc", "bashrc"},
        {"/etc/passwd", "passwd"},
        {"C:\\Users\\x\\evil.exe", "evil.exe"},
        {"..", "download"},
        {"", "download"},
        {"line\nbreak\t.csv", "linebreak.csv"},
        {"trailing. . ", "trailing"},
        {"تافرو-الفروع.xlsx", "تافرو-الفروع.xlsx"},
    }};
    for (const auto& [in, out] : cases) EXPECT_EQ(safe_download_name(in), out) << in;
    // Long names are cut on a character boundary.
    std::string arabic;
    // 150 two-byte letters plus an x make 301 bytes. The result must fit in 200 bytes and have an
    // even length, so the cut falls between letters and the x is not kept.
    for (int i = 0; i < 150; ++i) arabic += "ع";  // two bytes each
    const auto cut = safe_download_name(arabic + "x");
    EXPECT_LE(cut.size(), 200u);
    EXPECT_EQ(cut.size() % 2, 0u);
}

TEST(download_names, number_before_the_extension) {
    // Only the last extension is split off, so a.tar.gz becomes "a.tar (2).gz". A name without a
    // dot gets the number at its end.
    EXPECT_EQ(numbered_name("Tavro-Branches-2026-12-16.xlsx", 2), "Tavro-Branches-2026-12-16 (2).xlsx");
    EXPECT_EQ(numbered_name("README", 3), "README (3)");
    EXPECT_EQ(numbered_name("a.tar.gz", 2), "a.tar (2).gz");
}

TEST(download_reservation, never_replaces_a_file_and_numbers_the_next_one) {
    temp_dir tmp;
    const auto folder = (tmp.path / "Downloads").string();  // missing: created on the first save
    auto first = reserve_download(folder, "Tavro-Branches-2026-12-16.xlsx");
    ASSERT_TRUE(std::holds_alternative<reserved_file>(first));
    EXPECT_EQ(std::get<reserved_file>(first).name, "Tavro-Branches-2026-12-16.xlsx");
    // Content is written to the first reservation so the test can check that later reservations
    // never overwrite it.
    std::ofstream(std::get<reserved_file>(first).path) << "the first export";

    // Each further reservation of the same name takes the next free number, (2) and then (3).
    auto second = reserve_download(folder, "Tavro-Branches-2026-12-16.xlsx");
    ASSERT_TRUE(std::holds_alternative<reserved_file>(second));
    EXPECT_EQ(std::get<reserved_file>(second).name, "Tavro-Branches-2026-12-16 (2).xlsx");
    auto third = reserve_download(folder, "Tavro-Branches-2026-12-16.xlsx");
    EXPECT_EQ(std::get<reserved_file>(third).name, "Tavro-Branches-2026-12-16 (3).xlsx");
    EXPECT_EQ(read(std::get<reserved_file>(first).path), "the first export");

    // A link of that name is not followed either: the name counts as taken.
    fs::create_symlink(tmp.path / "elsewhere", fs::path(folder) / "linked.csv");
    // The link points at a path that does not exist. Reservation counts the link as an occupied
    // name and must not create the target through it.
    EXPECT_EQ(std::get<reserved_file>(reserve_download(folder, "linked.csv")).name, "linked (2).csv");
    EXPECT_FALSE(fs::exists(tmp.path / "elsewhere"));
}

TEST(download_reservation, a_folder_that_cannot_be_made_is_an_error) {
    temp_dir tmp;
    // A regular file occupies the folder's path, so creating the folder fails, and the error text
    // must name Downloads.
    std::ofstream(tmp.path / "Downloads") << "a file where the folder should be";
    auto answer = reserve_download((tmp.path / "Downloads").string(), "x.xlsx");
    ASSERT_TRUE(std::holds_alternative<reserve_error>(answer));
    EXPECT_NE(std::get<reserve_error>(answer).message.find("Downloads"), std::string::npos);
}

TEST(download_folder, follows_the_users_folder_settings) {
    // GLib reads the settings once per process, so this runs in a child with its own environment.
    temp_dir tmp;
    fs::create_directories(tmp.path / "config");
    // The settings file places the download folder under $HOME. With HOME set to the temp folder,
    // the answer must be that folder's "Saved files" path.
    std::ofstream(tmp.path / "config" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Saved files\"\n";
    const pid_t child = fork();
    if (child == 0) {
        setenv("HOME", tmp.path.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (tmp.path / "config").c_str(), 1);
        const auto dir = downloads_directory();
        // The child reports its result through its exit status, and _exit skips its copy of the
        // test program's cleanup. The parent checks for a normal exit with status 0.
        _exit(dir == (tmp.path / "Saved files").string() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(context_menu, keeps_editing_entries_in_the_pages_language_and_drops_the_engines_page_menu) {
    using enum menu_action;
    const std::array engine_page{other, other, other, other};  // Back, Forward, Stop, Reload
    // A menu made only of entries the app does not keep comes out empty.
    EXPECT_TRUE(app_context_menu(engine_page, "en", false).empty());

    // A text field's menu. The two other entries are dropped, and inspect is dropped when not
    // debugging, which leaves cut, copy, paste, delete and select all.
    const std::array field{cut, copy, paste, delete_text, other, select_all, other, inspect};
    const auto en = app_context_menu(field, "en", false);
    ASSERT_EQ(en.size(), 5u);
    EXPECT_EQ(en[0].label, "Cut");
    EXPECT_EQ(en[4].label, "Select All");
    // The same entries with the language "ar" get labels in that language, in the same order.
    const auto ar = app_context_menu(field, "ar", false);
    ASSERT_EQ(ar.size(), 5u);
    EXPECT_EQ(ar[0].label, "قص");
    EXPECT_EQ(ar[1].label, "نسخ");
    EXPECT_EQ(ar[2].label, "لصق");
    EXPECT_EQ(ar[4].label, "تحديد الكل");

    // Inspect Element only while debugging.
    const auto debug = app_context_menu(field, "ar", true);
    // With debugging on, inspect stays as a sixth entry at the end.
    ASSERT_EQ(debug.size(), 6u);
    EXPECT_EQ(debug.back().action, inspect);
    EXPECT_EQ(debug.back().label, "فحص العنصر");
}

TEST(single_instance, a_second_start_on_the_same_storage_asks_the_first_to_show_its_window) {
    temp_dir tmp;
    // The first claim on a storage folder wins and listens on a socket named instance.sock inside
    // that folder.
    auto first = claim_instance(tmp.path.string());
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<instance_listener>>(first));
    auto& listener = std::get<std::unique_ptr<instance_listener>>(first);
    ASSERT_GE(listener->socket_fd(), 0);
    EXPECT_EQ(fs::status(tmp.path / "instance.sock").type(), fs::file_type::socket);

    // The second start runs in a child (the lock is per open file, as it would be per process).
    const pid_t child = fork();
    if (child == 0) {
        // The child's claim must find the first instance and report that its focus request was
        // delivered. Exit status 0 carries that result back to the parent.
        auto second = claim_instance(tmp.path.string());
        const auto* running = std::get_if<already_running>(&second);
        _exit(running != nullptr && running->focused ? 0 : 1);
    }
    // The parent polls accept_focus_request up to 50 times, 100 ms apart (about five seconds),
    // while the child connects.
    bool asked = false;
    for (int i = 0; i < 50 && !asked; ++i) {
        asked = listener->accept_focus_request();
        if (!asked) usleep(100'000);
    }
    EXPECT_TRUE(asked);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Once the first program ends, the next start is the first again (its stale socket replaced).
    listener.reset();
    // The socket file left by the released listener must not stop this claim from succeeding.
    auto again = claim_instance(tmp.path.string());
    EXPECT_TRUE(std::holds_alternative<std::unique_ptr<instance_listener>>(again));
}

TEST(page_channel, only_the_pages_own_origin_counts) {
    // The URL must be the origin itself or the origin followed by a path. A longer host name that
    // shares the prefix, another scheme, or about:blank is refused.
    EXPECT_TRUE(is_page_origin("tavro://localhost/branches?edit=new", "tavro://localhost"));
    EXPECT_TRUE(is_page_origin("tavro://localhost", "tavro://localhost"));
    EXPECT_FALSE(is_page_origin("tavro://localhost.evil/", "tavro://localhost"));
    EXPECT_FALSE(is_page_origin("tavro://localhostx", "tavro://localhost"));
    EXPECT_FALSE(is_page_origin("https://localhost/", "tavro://localhost"));
    EXPECT_FALSE(is_page_origin("about:blank", "tavro://localhost"));
}

TEST(page_channel, events_travel_as_one_ascii_string_literal) {
    const auto script = event_script(R"({"type":"download","name":"a\u2028b ع"})");
    EXPECT_EQ(script.find('\n'), std::string::npos);
    for (const unsigned char c : script) EXPECT_LT(c, 0x80);
    EXPECT_NE(script.find("__tavroHostEvent("), std::string::npos);
}

// Loads an image file with GdkPixbuf and answers its size (for .ico and .icns, the largest image).
std::pair<int, int> image_size(const fs::path& file) {
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(file.c_str(), &error);
    if (pixbuf == nullptr) {
        // A load failure is recorded with the library's message and answered as 0 by 0, so the
        // size check fails as well. The GError is freed when it is set.
        ADD_FAILURE() << file << ": " << (error != nullptr ? error->message : "?");
        if (error != nullptr) g_error_free(error);
        return {0, 0};
    }
    // The pixbuf is released once its size has been read.
    const std::pair<int, int> size{gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)};
    g_object_unref(pixbuf);
    return size;
}

// The size of a PNG held in memory.
std::pair<int, int> png_size(std::string_view bytes) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    std::pair<int, int> size{0, 0};
    // The loader takes the bytes in one write and must then close without error before its pixbuf
    // is complete. On any failure the loader is still closed, and 0 by 0 is returned.
    if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(),
                                nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
        auto* p = gdk_pixbuf_loader_get_pixbuf(loader);
        size = {gdk_pixbuf_get_width(p), gdk_pixbuf_get_height(p)};
    } else {
        gdk_pixbuf_loader_close(loader, nullptr);
    }
    // The pixbuf from gdk_pixbuf_loader_get_pixbuf belongs to the loader, so unreferencing the
    // loader releases both.
    g_object_unref(loader);
    return size;
}

// Reads a little-endian 16-bit value: bytes 0x10 0x00 give 16. le32 joins two such halves, low
// half first.
unsigned le16(const std::string& b, std::size_t at) {
    return unsigned(static_cast<unsigned char>(b[at])) | unsigned(static_cast<unsigned char>(b[at + 1])) << 8;
}
unsigned le32(const std::string& b, std::size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}
// Reads a big-endian 32-bit value: bytes 00 00 01 00 give 256.
unsigned be32(const std::string& b, std::size_t at) {
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

TEST(icons, come_at_the_listed_sizes_and_the_window_carries_them) {
    const fs::path dir = fs::path(TAVRO_SOURCE_DIR) / "assets/icons";
    EXPECT_EQ(image_size(dir / "32x32.png"), std::make_pair(32, 32));
    EXPECT_EQ(image_size(dir / "128x128.png"), std::make_pair(128, 128));
    EXPECT_EQ(image_size(dir / "128x128@2x.png"), std::make_pair(256, 256));

    // Windows icon: every entry's image is the size its directory says, 16 to 256.
    const auto ico = read(dir / "icon.ico");
    // The ICO header is 6 bytes, with the type at offset 2 and the entry count at offset 4. The
    // 16-byte directory entries follow. Each holds its width in the first byte (0 means 256), the
    // image's byte length at +8 and its offset at +12.
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(le16(ico, 2), 1u);  // an icon, not a cursor
    std::vector<int> ico_sizes;
    for (unsigned i = 0; i < le16(ico, 4); ++i) {
        const std::size_t e = 6 + 16 * i;
        const int w = static_cast<unsigned char>(ico[e]) == 0 ? 256 : static_cast<unsigned char>(ico[e]);
        const auto image = std::string_view(ico).substr(le32(ico, e + 12), le32(ico, e + 8));
        // Each entry's image must decode as a square PNG whose side equals the width in its
        // directory entry.
        EXPECT_EQ(png_size(image), std::make_pair(w, w)) << "entry " << i;
        ico_sizes.push_back(w);
    }
    // The entries must come in exactly this order: seven sizes.
    EXPECT_EQ(ico_sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));

    // Apple icon set: each element's image has its type's size, up to 1024 (512 at double density).
    const auto icns = read(dir / "icon.icns");
    ASSERT_EQ(icns.substr(0, 4), "icns");
    // The big-endian length at offset 4 of the icns header must equal the file's size.
    EXPECT_EQ(be32(icns, 4), icns.size());
    const std::map<std::string, int> sizes{{"icp4", 16},  {"icp5", 32},  {"icp6", 64},   {"ic07", 128},
                                           {"ic08", 256}, {"ic09", 512}, {"ic10", 1024}, {"ic11", 32},
                                           {"ic12", 64},  {"ic13", 256}, {"ic14", 512}};
    std::size_t found = 0;
    // Elements start after the 8-byte header. Each has a 4-byte type and a 4-byte big-endian
    // length that includes those 8 bytes, so the walk advances by length. A length under 8 would
    // not move the walk forward, hence the assertion.
    for (std::size_t at = 8; at + 8 <= icns.size();) {
        const auto kind = icns.substr(at, 4);
        const auto length = be32(icns, at + 4);
        ASSERT_GE(length, 8u);
        const auto it = sizes.find(kind);
        // Every type found must be one of the listed types, each with a known size.
        ASSERT_NE(it, sizes.end()) << kind;
        EXPECT_EQ(png_size(std::string_view(icns).substr(at + 8, length - 8)),
                  std::make_pair(it->second, it->second))
            << kind;
        ++found;
        at += length;
    }
    // The number of elements walked must equal the 11 listed types.
    EXPECT_EQ(found, sizes.size());
    // window_icons supplies three images, and the third must be byte-for-byte the 256-pixel PNG.
    ASSERT_EQ(window_icons().size(), 3u);
    EXPECT_EQ(std::string(window_icons()[2]), read(dir / "128x128@2x.png"));
}

}  // namespace
}  // namespace tavro::host
