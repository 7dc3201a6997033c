/*
 * Turns the engine's list of context-menu actions into the application's menu. app_context_menu
 * filters the actions and drops duplicates, keeping the engine's order. menu_label supplies each
 * entry's text, in Arabic when the language is "ar" and in English otherwise.
 */
#include "tavro/host/context_menu.hpp"

namespace tavro::host {

std::string_view menu_label(menu_action action, std::string_view language) {
    // Only the exact value "ar" picks Arabic; any other value, including an empty string or "en",
    // gives the English labels.
    const bool ar = language == "ar";
    switch (action) {
        case menu_action::cut:
            return ar ? "قص" : "Cut";
        case menu_action::copy:
            return ar ? "نسخ" : "Copy";
        case menu_action::paste:
            return ar ? "لصق" : "Paste";
        case menu_action::delete_text:
            return ar ? "حذف" : "Delete";
        case menu_action::select_all:
            return ar ? "تحديد الكل" : "Select All";
        case menu_action::copy_link:
            return ar ? "نسخ عنوان الرابط" : "Copy Link Address";
        case menu_action::copy_image:
            return ar ? "نسخ الصورة" : "Copy Image";
        case menu_action::inspect:
            return ar ? "فحص العنصر" : "Inspect Element";
        case menu_action::other:
            break;
    }
    // The other action has no label and gets an empty view; app_context_menu skips other before it
    // ever asks for a label.
    return {};
}

std::vector<menu_entry> app_context_menu(std::span<const menu_action> engine_menu, std::string_view language,
                                         bool debug) {
    std::vector<menu_entry> out;
    for (const auto action : engine_menu) {
        if (action == menu_action::other) continue;
        if (action == menu_action::inspect && !debug) continue;
        bool seen = false;
        // A linear scan keeps only the first occurrence of an action, e.g. engine order copy,
        // paste, copy yields copy, paste.
        for (const auto& e : out) seen = seen || e.action == action;
        if (seen) continue;
        out.push_back({action, std::string(menu_label(action, language))});
    }
    return out;
}

}  // namespace tavro::host
