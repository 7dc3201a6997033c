/*
 * Holds the sign-up checks that work on text alone, with no database: the e-mail shape, the
 * password rule, the seconds between two stored timestamps and the slug of a business name.
 */
#include "signup/rules.hpp"

#include <date/date.h>

#include <cctype>
#include <chrono>
#include <sstream>

#include "http/json.hpp"

namespace tavro::service::signup {

bool looks_like_email(std::string_view email) {
    if (email.size() < 3 || email.size() > 254) return false;
    auto at = email.find('@');
    if (at == std::string_view::npos || at == 0 || email.find('@', at + 1) != std::string_view::npos)
        return false;
    auto domain = email.substr(at + 1);
    auto dot = domain.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= domain.size()) return false;
    for (char c : email)
        if (std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

std::optional<std::string> password_problem(std::string_view password, std::string_view email) {
    // Length is measured with http::char_count rather than the byte size.
    auto chars = http::char_count(password);
    if (chars < 8) return "password must have at least 8 characters";
    if (chars > 128) return "password must have at most 128 characters";
    bool letter = false, digit = false;
    for (std::size_t i = 0; i < password.size(); ++i) {
        auto c = static_cast<unsigned char>(password[i]);
        // isdigit accepts only ASCII 0 to 9, so a digit must be one of those.
        if (std::isdigit(c))
            digit = true;
        else if (std::isalpha(c) || c >= 0x80)
            letter = true;  // any non-ASCII character counts as a letter (Arabic)
    }
    if (!letter || !digit) return "password must have a letter and a digit";
    std::string lowered(password);
    for (auto& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lowered == email) return "password must not be the e-mail";
    return std::nullopt;
}

namespace {
// If the text does not parse, t stays at the epoch, because the stream state is not checked.
std::chrono::sys_time<std::chrono::milliseconds> parse_time(const std::string& text) {
    std::istringstream in(text);
    std::chrono::sys_time<std::chrono::milliseconds> t{};
    in >> date::parse("%Y-%m-%dT%H:%M:%SZ", t);
    return t;
}
}  // namespace

// Both texts are parsed to milliseconds and the difference is cut to whole seconds: from 10:00:00Z
// to 10:00:45Z gives 45.
std::int64_t seconds_between(const std::string& from, const std::string& to) {
    return std::chrono::duration_cast<std::chrono::seconds>(parse_time(to) - parse_time(from)).count();
}

// A run of other or non-ASCII bytes becomes one "-" before the next kept character, so there is
// none at the start or end: "Cafe & Bar!" gives "cafe-bar". The loop stops once the slug holds 48
// or more characters.
std::string slug_of(std::string_view name, std::string_view id) {
    std::string out;
    bool gap = false;
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80 && std::isalnum(c)) {
            if (gap && !out.empty()) out.push_back('-');
            out.push_back(static_cast<char>(std::tolower(c)));
            gap = false;
        } else {
            gap = true;
        }
        if (out.size() >= 48) break;
    }
    // A name with no ASCII letter or digit takes "shop-" and the first 8 characters of the id.
    if (out.empty()) out = "shop-" + std::string(id.substr(0, 8));
    return out;
}

}  // namespace tavro::service::signup
