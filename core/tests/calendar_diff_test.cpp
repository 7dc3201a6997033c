// The calendar against an independent reader of the same tz release: Python's zoneinfo module (its own TZif
// parser, POSIX TZ rule evaluator and lookups). The test computes the calendar's answers for random instants and
// wall-clock times in every zone, plus the instants around every transition, and calendar_diff.py recomputes
// each one with zoneinfo.
//
// zoneinfo reads the installed zoneinfo files when their release is the one compiled in. When the machine carries
// another release, the files are rewritten from the compiled table into a temporary folder so that the
// comparison still runs on the same rules; the check that the table equals the generator's output over the
// installed files then has nothing to compare and is skipped.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../src/civil.hpp"
#include "../src/tzdb.hpp"
#include "tavro/core/calendar.hpp"

namespace tavro::core {
namespace {

namespace fs = std::filesystem;
namespace tzdb = detail::tzdb;
namespace civil = detail::civil;

// The build passes the folder in: __FILE__ is relative when the compiler cache rewrites paths.
const fs::path source_dir = TAVRO_CORE_TESTS_DIR;
const fs::path zoneinfo = "/usr/share/zoneinfo";
const char* const python = "/usr/bin/python3";

std::string installed_release() {
    std::ifstream in(zoneinfo / "tzdata.zi");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("# version ", 0) == 0) return line.substr(10);
    return {};
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int run(const std::string& command) { return std::system(command.c_str()); }

struct temp_dir {
    fs::path path;
    temp_dir() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("tavro-calendar-" + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~temp_dir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// ---- TZif files from the compiled table (RFC 8536, version 2) ------------------------------------------------

void put32(std::string& out, std::int64_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}
void put64(std::string& out, std::int64_t v) {
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

std::string tzif_of(std::uint16_t zone) {
    const auto& z = tzdb::db.zones[zone];
    const auto header = [](std::string& out, std::int64_t times, std::int64_t types) {
        out += "TZif2";
        out.append(15, '\0');
        for (const std::int64_t count : {std::int64_t{0}, std::int64_t{0}, std::int64_t{0}, times, types,
                                         std::int64_t{2}})
            put32(out, count);
    };
    std::string out;
    header(out, 0, 1);  // the 32-bit block, which version 2 readers skip
    out += std::string("\0\0\0\0\0\0X\0", 8);
    header(out, z.transition_count, z.type_count);
    for (std::uint32_t i = 0; i < z.transition_count; ++i) put64(out, tzdb::db.transition_times[z.first_transition + i]);
    for (std::uint32_t i = 0; i < z.transition_count; ++i)
        out.push_back(static_cast<char>(tzdb::db.transition_types[z.first_transition + i]));
    for (std::uint32_t i = 0; i < z.type_count; ++i) {
        put32(out, tzdb::db.types[z.first_type + i].utoff);
        out.push_back(static_cast<char>(tzdb::db.types[z.first_type + i].is_dst));
        out.push_back('\0');
    }
    out += std::string("X\0", 2);
    out += "\n" + std::string(z.footer) + "\n";
    return out;
}

void write_zoneinfo(const fs::path& dir) {
    for (const auto& n : tzdb::db.names) {
        const fs::path file = dir / std::string(n.name);
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << tzif_of(n.zone);
    }
    std::ofstream(dir / "tzdata.zi") << "# version " << tz_release() << "\n";
}

// ---- cases -----------------------------------------------------------------------------------------------------

// Python's datetime covers the years 1 to 9999; stay a day inside.
const std::int64_t earliest_s = civil::days_from_civil(1, 1, 2) * 86400;
const std::int64_t latest_s = civil::days_from_civil(9999, 12, 30) * 86400;

struct case_writer {
    std::ofstream out;
    std::mt19937_64 rng{20250425};
    std::size_t instants = 0, locals = 0;

    std::int64_t uniform(std::int64_t lo, std::int64_t hi) { return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng); }

    void instant_case(const time_zone& zone, std::int64_t ms) {
        if (ms < earliest_s * 1000 || ms > latest_s * 1000) return;
        const auto parts = std::get<local_clock>(local_parts(zone, instant(std::chrono::milliseconds(ms))));
        const auto day = std::get<business_day>(business_date(zone, instant(std::chrono::milliseconds(ms))));
        out << "I\t" << zone.name() << '\t' << ms << '\t' << to_string(day) << '\t' << to_string(parts.date) << '\t'
            << unsigned{parts.hour} << '\t' << unsigned{parts.minute} << '\n';
        ++instants;
    }

    // A wall-clock time near local second `local`, and the day bounds of its day.
    void local_case(const time_zone& zone, std::int64_t local) {
        if (local < earliest_s + 86400 || local > latest_s - 86400) return;
        const std::int64_t day = civil::floor_div(local, 86400);
        const auto minutes = static_cast<std::uint32_t>((local - day * 86400) / 60);
        const business_day date = day_from_epoch_days(day);
        const auto at = local_instant(zone, date, minutes / 60, minutes % 60);
        const auto bounds = day_bounds(zone, date);
        out << "L\t" << zone.name() << '\t' << to_string(date) << '\t' << minutes / 60 << '\t' << minutes % 60 << '\t'
            << at.time_since_epoch().count() << '\t' << bounds[0].time_since_epoch().count() << '\t'
            << bounds[1].time_since_epoch().count() << '\n';
        ++locals;
    }

    // Every change of offset in (from, to], found by stepping and bisecting with the calendar's own offsets (a
    // change the calendar misses still shows as a wrong offset at the random instants).
    std::vector<std::int64_t> changes(std::uint16_t zone, std::int64_t from, std::int64_t to, std::int64_t step) {
        std::vector<std::int64_t> found;
        for (std::int64_t a = from; a < to; a += step) {
            std::int64_t lo = a, hi = std::min(a + step, to);
            if (tzdb::offset_at(zone, lo) == tzdb::offset_at(zone, hi)) continue;
            while (hi - lo > 1) {
                const std::int64_t mid = lo + (hi - lo) / 2;
                (tzdb::offset_at(zone, mid) == tzdb::offset_at(zone, lo) ? lo : hi) = mid;
            }
            found.push_back(hi);
        }
        return found;
    }

    void around(const time_zone& zone, std::uint16_t rules, std::int64_t t) {
        for (const std::int64_t ms : {t * 1000 - 1, t * 1000, t * 1000 + 59'999, uniform(t - 10'800, t + 10'800) * 1000})
            instant_case(zone, ms);
        // Wall-clock times on both sides of the change, and inside its gap or repeated hour.
        const std::int64_t before = t + tzdb::offset_at(rules, t - 1);
        const std::int64_t after = t + tzdb::offset_at(rules, t);
        for (const std::int64_t local : {before, (before + after) / 2, uniform(before - 7200, after + 7200)})
            local_case(zone, local);
    }

    void zone_cases(const time_zone& zone, std::uint16_t rules) {
        for (int i = 0; i < 1000; ++i) instant_case(zone, uniform(earliest_s, latest_s) * 1000 + uniform(0, 999));
        const std::int64_t y1900 = civil::days_from_civil(1900, 1, 1) * 86400;
        const std::int64_t y2100 = civil::days_from_civil(2100, 1, 1) * 86400;
        for (int i = 0; i < 1000; ++i) instant_case(zone, uniform(y1900, y2100) * 1000 + uniform(0, 999));
        for (int i = 0; i < 60; ++i) local_case(zone, uniform(y1900, y2100) / 60 * 60);

        const auto& z = tzdb::db.zones[rules];
        std::vector<std::int64_t> transitions(tzdb::db.transition_times.begin() + z.first_transition,
                                              tzdb::db.transition_times.begin() + z.first_transition + z.transition_count);
        std::shuffle(transitions.begin(), transitions.end(), rng);
        if (transitions.size() > 100) transitions.resize(100);
        for (const auto t : transitions) around(zone, rules, t);

        // Past the last listed transition the zone's POSIX rule takes over: a few whole years of it.
        const std::int64_t rule_from = z.transition_count ? tzdb::db.transition_times[z.first_transition + z.transition_count - 1] : 0;
        for (int i = 0; i < 4; ++i) {
            const std::int64_t year = i < 2 ? civil::civil_from_days(rule_from / 86400).year + 1 + i : uniform(2040, 9990);
            const std::int64_t from = std::max(rule_from + 1, civil::days_from_civil(year, 1, 1) * 86400);
            for (const auto t : changes(rules, from, from + 366 * 86400, 6 * 3600)) around(zone, rules, t);
        }
    }
};

TEST(CalendarDifferential, AgreesWithPythonZoneinfoInEveryZone) {
    if (!fs::exists(python)) GTEST_SKIP() << python << " is missing: no independent reader to compare with";

    temp_dir tmp;
    fs::path files = zoneinfo;
    if (installed_release() != tz_release()) {
        files = tmp.path / "zoneinfo";
        write_zoneinfo(files);
        std::printf("installed tzdata is %s; comparing with the compiled %s rules rewritten as zoneinfo files\n",
                    installed_release().c_str(), std::string(tz_release()).c_str());
    }

    case_writer cases;
    cases.out.open(tmp.path / "cases.tsv");
    for (const auto name : tz_names()) {
        const auto zone = std::get<time_zone>(find_time_zone(name));
        cases.zone_cases(zone, tzdb::find(name)->zone);
    }
    cases.out.close();
    std::printf("%zu instants and %zu wall-clock times over %zu zones\n", cases.instants, cases.locals, tz_names().size());
    ASSERT_GE(cases.instants, tz_names().size() * 2000);

    const std::string command = std::string(python) + " " + (source_dir / "calendar_diff.py").string() +
                                " --zoneinfo " + files.string() + " --cases " + (tmp.path / "cases.tsv").string();
    EXPECT_EQ(run(command), 0) << command;
}

TEST(CalendarDifferential, CompiledTableIsTheGeneratorOutputForItsRelease) {
    if (!fs::exists(python)) GTEST_SKIP() << python << " is missing";
    if (installed_release() != tz_release())
        GTEST_SKIP() << "installed tzdata is " << installed_release() << ", the table carries " << tz_release()
                     << ": regenerating would change it, so there is nothing to compare";
    temp_dir tmp;
    const fs::path out = tmp.path / "tzdb_data.cpp";
    const std::string command = std::string(python) + " " + (source_dir / ".." / "tzdb" / "generate.py").string() +
                                " --output " + out.string();
    ASSERT_EQ(run(command), 0) << command;
    EXPECT_TRUE(read_file(out) == read_file(source_dir / ".." / "src" / "tzdb_data.cpp"))
        << "core/src/tzdb_data.cpp differs from what core/tzdb/generate.py writes for tzdata " << tz_release();
}

}  // namespace
}  // namespace tavro::core
