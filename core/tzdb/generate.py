#!/usr/bin/env python3
"""Regenerate the time zone table compiled into the core (core/src/tzdb_data.cpp).

Reads the compiled zoneinfo files of a tzdata release (Debian's package installs them under /usr/share/zoneinfo):
every Zone and Link name listed in tzdata.zi, except "Factory" (a placeholder whose clocks are "-00", not a place).
The posix/ and right/ copies are not read: right/ counts leap seconds, which instants here never do.

The output depends only on the files read: names are sorted, identical rules are stored once in order of first
use, and the name hash is computed here with the same FNV-1a the core uses, so two machines with the same release
produce the same bytes. The release is written into the table; the build never runs this script.

    core/tzdb/generate.py [--zoneinfo /usr/share/zoneinfo] [--output core/src/tzdb_data.cpp]
"""

import argparse
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUTPUT = os.path.join(HERE, "..", "src", "tzdb_data.cpp")
LEFT_OUT = {"Factory"}


def read_release_and_names(zoneinfo):
    release = None
    names = []
    with open(os.path.join(zoneinfo, "tzdata.zi"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("# version "):
                release = line.split()[2]
            fields = line.split()
            if fields and fields[0] == "Z":
                names.append(fields[1])
            elif fields and fields[0] == "L":
                names.append(fields[2])
    if not release:
        sys.exit("tzdata.zi carries no '# version' line")
    names = sorted(set(n for n in names if n not in LEFT_OUT))
    return release, names


def read_tzif(path):
    """The version 2+ (64-bit) block of a TZif file (RFC 8536): transitions, local time types and the footer."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"TZif" or data[4:5] not in (b"2", b"3", b"4"):
        sys.exit(f"{path}: not a TZif version 2+ file")

    def counts(at):
        return struct.unpack(">6l", data[at + 20 : at + 44])

    isut, isstd, leap, timecnt, typecnt, charcnt = counts(0)
    start = 44 + timecnt * 5 + typecnt * 6 + charcnt + leap * 8 + isstd + isut
    isut, isstd, leap, timecnt, typecnt, charcnt = counts(start)
    if leap:
        sys.exit(f"{path}: carries leap seconds (a right/ file?)")
    at = start + 44
    times = list(struct.unpack(f">{timecnt}q", data[at : at + 8 * timecnt]))
    at += 8 * timecnt
    indices = list(data[at : at + timecnt])
    at += timecnt
    types = []
    for i in range(typecnt):
        utoff, isdst, _abbr = struct.unpack(">lBB", data[at + 6 * i : at + 6 * i + 6])
        types.append((utoff, isdst))
    at += 6 * typecnt + charcnt + leap * 12 + isstd + isut
    if data[at : at + 1] != b"\n":
        sys.exit(f"{path}: footer missing")
    end = data.index(b"\n", at + 1)
    footer = data[at + 1 : end].decode("ascii")
    if times != sorted(times) or len(set(times)) != len(times):
        sys.exit(f"{path}: transitions not strictly increasing")
    if any(i >= typecnt for i in indices):
        sys.exit(f"{path}: transition names a missing type")
    # Instants before the first transition take type 0; readers of version 1 files take the first standard-time
    # type instead. zic writes them as the same type, and the table relies on that agreement.
    if types[0][1] and times:
        sys.exit(f"{path}: type 0 is daylight time")
    if not footer:
        sys.exit(f"{path}: no TZ rule for instants past the last transition")
    return times, indices, types, footer


def fnv1a32(text):
    h = 0x811C9DC5
    for b in text.encode("utf-8"):
        h ^= b
        h = (h * 0x01000193) & 0xFFFFFFFF
    return h


def build(zoneinfo):
    release, names = read_release_and_names(zoneinfo)
    zones = []  # (times, indices, types, footer), unique
    zone_of = {}
    name_zone = []
    for name in names:
        path = os.path.join(zoneinfo, name)
        if not os.path.isfile(path):
            sys.exit(f"{path}: listed in tzdata.zi but not installed")
        z = read_tzif(path)
        key = (tuple(z[0]), tuple(z[1]), tuple(z[2]), z[3])
        if key not in zone_of:
            zone_of[key] = len(zones)
            zones.append(z)
        name_zone.append(zone_of[key])

    slot_count = 1
    while slot_count < 2 * len(names):
        slot_count *= 2
    slots = [0] * slot_count
    for i, name in enumerate(names):
        s = fnv1a32(name) & (slot_count - 1)
        while slots[s]:
            s = (s + 1) & (slot_count - 1)
        slots[s] = i + 1
    return release, names, name_zone, zones, slots


def wrap(items, per_line):
    lines = []
    for i in range(0, len(items), per_line):
        lines.append("    " + ", ".join(items[i : i + per_line]) + ",")
    return "\n".join(lines)


def render(release, names, name_zone, zones, slots):
    times, indices, types, zone_rows = [], [], [], []
    for z_times, z_indices, z_types, footer in zones:
        zone_rows.append(
            f'    {{{len(times)}, {len(z_times)}, {len(types)}, {len(z_types)}, "{footer}"}},'
        )
        times.extend(str(t) for t in z_times)
        indices.extend(str(i) for i in z_indices)
        types.extend(f"{{{utoff}, {isdst}}}" for utoff, isdst in z_types)
    name_rows = [f'    {{"{n}", {z}}},' for n, z in zip(names, name_zone)]
    return f"""\
// Generated by core/tzdb/generate.py from the zoneinfo files of tzdata {release}. Do not edit: run the script.
// {len(names)} names, {len(zones)} distinct sets of rules, {len(times)} transitions.

#include "tzdb.hpp"

namespace tavro::core::detail::tzdb {{
namespace {{

constexpr std::int64_t transition_times[] = {{
{wrap(times, 6)}
}};

constexpr std::uint8_t transition_types[] = {{
{wrap(indices, 24)}
}};

constexpr local_type types[] = {{
{wrap(types, 6)}
}};

constexpr zone_rules zones[] = {{
{chr(10).join(zone_rows)}
}};

constexpr zone_name names[] = {{
{chr(10).join(name_rows)}
}};

constexpr std::uint16_t name_slots[] = {{
{wrap([str(s) for s in slots], 24)}
}};

}}  // namespace

const database db = {{"{release}", transition_times, transition_types, types, zones, names, name_slots}};

}}  // namespace tavro::core::detail::tzdb
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--zoneinfo", default="/usr/share/zoneinfo")
    parser.add_argument("--output", default=DEFAULT_OUTPUT)
    args = parser.parse_args()
    text = render(*build(args.zoneinfo))
    if args.output == "-":
        sys.stdout.write(text)
    else:
        with open(args.output, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main()
