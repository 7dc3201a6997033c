// The window's own context menu. The engine offers its English page menu (Back, Forward, Reload, Open
// Link in New Window…); the program keeps only the editing and copying entries, in the page's language,
// and "Inspect Element" only while debugging.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavro::host {

enum class menu_action : unsigned char {
    cut,
    copy,
    paste,
    delete_text,
    select_all,
    copy_link,
    copy_image,
    inspect,
    other,  // anything else the engine offers: navigation, spelling, media, new windows
};

struct menu_entry {
    menu_action action;
    std::string label;
};

// The language the page reports ("en" or "ar"); anything else reads as English.
[[nodiscard]] std::string_view menu_label(menu_action action, std::string_view language);

// The entries to show, in the engine's order, from the actions of the menu the engine built. An empty
// answer means no menu at all.
[[nodiscard]] std::vector<menu_entry> app_context_menu(std::span<const menu_action> engine_menu,
                                                       std::string_view language, bool debug);

}  // namespace tavro::host
