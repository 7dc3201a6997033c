#!/usr/bin/python3
"""Recompute the calendar's answers with Python's zoneinfo and report every disagreement.

Run by calendar_diff_test.cpp, which writes the cases (tab-separated):
  I  zone  epoch_ms  business_date  local_date  hour  minute
  L  zone  date  hour  minute  local_instant_ms  day_start_ms  next_day_start_ms

The wall-clock rules (a repeated time takes its earlier instant; a time inside a gap is read with the offset in
force just before the first time that exists within 180 minutes after it, else as UTC; a day starts at the first
of 00:00, 00:30, 01:00, 01:30 that exists, else at 00:00 UTC) are written here again over zoneinfo's own lookups.
"""

import argparse
import os
import sys
from datetime import datetime, timedelta, timezone
from zoneinfo import ZoneInfo

EPOCH = datetime(1970, 1, 1, tzinfo=timezone.utc)
MS = timedelta(milliseconds=1)
MINUTE = timedelta(minutes=1)


def ymd(d):
    return f"{d.year:04d}-{d.month:02d}-{d.day:02d}"


def epoch_ms(aware):
    return (aware - EPOCH) // MS


def instants_showing(zone, naive):
    found = set()
    for fold in (0, 1):
        at = naive.replace(tzinfo=zone, fold=fold).astimezone(timezone.utc)
        if at.astimezone(zone).replace(tzinfo=None) == naive:
            found.add(at)
    return sorted(found)


def local_instant(zone, naive):
    found = instants_showing(zone, naive)
    if found:
        return epoch_ms(found[0])
    for step in range(1, 181):
        later = instants_showing(zone, naive + step * MINUTE)
        if later:
            offset = (later[0] - timedelta(seconds=1)).astimezone(zone).utcoffset()
            return epoch_ms((naive - offset).replace(tzinfo=timezone.utc))
    return epoch_ms(naive.replace(tzinfo=timezone.utc))


def day_start(zone, day):
    midnight = datetime(day.year, day.month, day.day)
    for probe in range(4):
        found = instants_showing(zone, midnight + probe * 30 * MINUTE)
        if found:
            return epoch_ms(found[0])
    return epoch_ms(midnight.replace(tzinfo=timezone.utc))


def load_zones(folder, names):
    zones = {}
    for name in names:
        with open(os.path.join(folder, name), "rb") as f:
            zones[name] = ZoneInfo.from_file(f, key=name)
    return zones


def listed_names(folder):
    names = set()
    with open(os.path.join(folder, "tzdata.zi"), encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if fields and fields[0] == "Z":
                names.add(fields[1])
            elif fields and fields[0] == "L":
                names.add(fields[2])
    return names - {"Factory"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zoneinfo", required=True)
    parser.add_argument("--cases", required=True)
    args = parser.parse_args()

    with open(args.cases, encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f]
    names = sorted({row[1] for row in rows})
    zones = load_zones(args.zoneinfo, names)

    problems = []
    listed = listed_names(args.zoneinfo)
    if listed and listed != set(names):
        problems.append(f"zone names differ: missing {sorted(listed - set(names))[:10]}, "
                        f"extra {sorted(set(names) - listed)[:10]}")

    checked = {"I": 0, "L": 0}
    for row in rows:
        zone = zones[row[1]]
        if row[0] == "I":
            ms = int(row[2])
            # Offsets are whole seconds, so the wall clock's minute does not depend on the milliseconds.
            local = datetime.fromtimestamp(ms // 1000, tz=zone)
            expected = [ymd(local), ymd(local), str(local.hour), str(local.minute)]
            if row[3:7] != expected:
                problems.append(f"{row[1]} at {ms} ms: core says {row[3:7]}, zoneinfo {expected}")
        else:
            y, m, d = (int(p) for p in row[2].split("-"))
            day = datetime(y, m, d)
            naive = day + timedelta(hours=int(row[3]), minutes=int(row[4]))
            expected = [str(local_instant(zone, naive)), str(day_start(zone, day)),
                        str(day_start(zone, day + timedelta(days=1)))]
            if row[5:8] != expected:
                problems.append(f"{row[1]} {row[2]} {row[3]}:{row[4]}: core says "
                                f"[local_instant, day start, next day start] = {row[5:8]}, zoneinfo {expected}")
        checked[row[0]] += 1

    for p in problems[:25]:
        print(p)
    print(f"compared {checked['I']} instants and {checked['L']} wall-clock times in {len(names)} zones: "
          f"{len(problems)} disagreements")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
