#!/usr/bin/env bash
# Desktop program start-up benchmark (not part of `make test`).
#
#   bench/host-startup.sh [program] [runs]
#
# Each run of the program is followed by a run of a bare WebKitGTK window painting a trivial page from a custom
# scheme (build/native/bench/tavro-bench-bare-window), on the same display; the goal is the program's median first
# paint within 1.25 times the bare window's.
#
# For each run, on a virtual display and with empty per-user storage (a first start, signed out):
#   - time from starting the process to the first paint of the sign-in page (in debug runs the program logs
#     the wall-clock time of the first frame painted on /login with the application rendered);
#   - the CPU time the process tree spent until then (user + system; on a busy machine the wall-clock time
#     mostly measures waiting for a core, the CPU time does not);
#   - peak memory: the program's own peak resident size, and the peak proportional set size of the whole
#     process tree (the program plus the web engine's web and network processes), sampled every 50 ms.
# Also prints the program's size on disk, as built and stripped.
set -euo pipefail
cd "$(dirname "$0")/.."

program=${1:-build/native/host/tavro-dashboard}
runs=${2:-5}
# The window opens on the sign-in route itself (a signed-out start lands there); TAVRO_START_PATH=/ measures
# the start through the application's own redirect instead.
start_path=${TAVRO_START_PATH:-/login}
[ -x "$program" ] || { echo "no program at $program (make native)" >&2; exit 1; }
program=$(realpath "$program")
bare=${TAVRO_BARE_WINDOW:-build/native/bench/tavro-bench-bare-window}
[ -x "$bare" ] || { echo "no bare window at $bare (cmake --build build/native --target tavro-bench-bare-window)" >&2; exit 1; }
bare=$(realpath "$bare")

if [ -z "${TAVRO_BENCH_DISPLAY:-}" ]; then
  export TAVRO_BENCH_DISPLAY=1
  export TAVRO_START_PATH="$start_path"
  exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$program" "$runs"
fi

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  for _ in 1 2 3 4 5 6 7 8 9 10; do rm -rf "$work" 2>/dev/null && break; sleep 0.5; done
  return 0
}
trap cleanup EXIT

tree_pids() {  # the process and its descendants
  local p=$1
  echo "$p"
  for c in $(cat /proc/"$p"/task/*/children 2>/dev/null); do tree_pids "$c"; done
}

tree_pss_kib() {
  local total=0 p v
  for p in $(tree_pids "$1"); do
    v=$(awk '/^Pss:/ { print $2 }' /proc/"$p"/smaps_rollup 2>/dev/null || echo 0)
    total=$((total + ${v:-0}))
  done
  echo "$total"
}

tree_cpu_ms() {  # user + system CPU time of the process tree so far
  local total=0 p ticks
  for p in $(tree_pids "$1"); do
    ticks=$(awk '{ print $14 + $15 }' /proc/"$p"/stat 2>/dev/null || echo 0)
    total=$((total + ${ticks:-0}))
  done
  echo $((total * 1000 / $(getconf CLK_TCK)))
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The bare window's first paint, in ms from its start.
bare_paint() {
  : > "$work/bare.log"
  local start line bpid deadline
  start=$(now_ms)
  XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" "$bare" 2> "$work/bare.log" &
  bpid=$!
  deadline=$((start + 60000))
  while ! line=$(grep -m1 "first paint of sign-in page" "$work/bare.log"); do
    kill -0 "$bpid" 2>/dev/null || { cat "$work/bare.log" >&2; echo "the bare window ended early" >&2; exit 1; }
    [ "$(now_ms)" -lt "$deadline" ] || { echo "no bare first paint within 60 s" >&2; exit 1; }
    sleep 0.02
  done
  kill "$bpid" 2>/dev/null || true
  wait "$bpid" 2>/dev/null || true
  rm -rf "$work/data" "$work/cache"
  echo $(( $(sed -E 's/.*wall clock ([0-9]+) ms.*/\1/' <<< "$line") - start ))
}

paints=()
bares=()
cpus=()
hwms=()
psss=()
for run in $(seq 1 "$runs"); do
  rm -rf "$work/data" "$work/cache"
  : > "$work/log"
  start=$(now_ms)
  XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" TAVRO_LOG=debug TAVRO_START_PATH="$start_path" \
    "$program" 2> "$work/log" &
  pid=$!
  peak_pss=0
  painted=
  deadline=$((start + 120000))
  while [ -z "$painted" ]; do
    if line=$(grep -m1 "first paint of sign-in page" "$work/log"); then
      # The line carries the wall-clock time of the painted frame.
      painted=$(( $(sed -E 's/.*wall clock ([0-9]+) ms.*/\1/' <<< "$line") - start ))
      cpu=$(tree_cpu_ms "$pid")
      break
    fi
    kill -0 "$pid" 2>/dev/null || { cat "$work/log" >&2; echo "the program ended early" >&2; exit 1; }
    [ "$(now_ms)" -lt "$deadline" ] || { echo "no first paint within 120 s" >&2; exit 1; }
    pss=$(tree_pss_kib "$pid")
    [ "$pss" -gt "$peak_pss" ] && peak_pss=$pss
    sleep 0.05
  done
  # Let the page settle a moment, then take the final samples.
  for _ in $(seq 1 20); do
    pss=$(tree_pss_kib "$pid")
    [ "$pss" -gt "$peak_pss" ] && peak_pss=$pss
    sleep 0.05
  done
  hwm=$(awk '/^VmHWM:/ { print $2 }' /proc/"$pid"/status)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  paints+=("$painted")
  cpus+=("$cpu")
  hwms+=("$hwm")
  psss+=("$peak_pss")
  bare_ms=$(bare_paint)
  bares+=("$bare_ms")
  printf 'run %d: first paint %5d ms (CPU %5d ms; bare window %5d ms), program peak RSS %6d KiB, process tree peak PSS %7d KiB\n' \
    "$run" "$painted" "$cpu" "$bare_ms" "$hwm" "$peak_pss"
done

median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
size=$(stat -c %s "$program")
strip -o "$work/stripped" "$program"
stripped=$(stat -c %s "$work/stripped")
echo "median first paint of the sign-in page: $(median "${paints[@]}") ms"
echo "median CPU time of the process tree until then: $(median "${cpus[@]}") ms"
echo "median peak RSS of the program: $(( $(median "${hwms[@]}") / 1024 )) MiB"
echo "median peak PSS of the process tree: $(( $(median "${psss[@]}") / 1024 )) MiB"
echo "program size: $((size / 1024)) KiB as built, $((stripped / 1024)) KiB stripped"
echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
ratio=$(awk -v p="$(median "${paints[@]}")" -v b="$(median "${bares[@]}")" 'BEGIN { printf "%.2f", p / b }')
echo "median first paint of a bare WebKitGTK window: $(median "${bares[@]}") ms; ratio ${ratio}"
echo "result: desktop first paint ÷ bare window|${ratio} ($(median "${paints[@]}") / $(median "${bares[@]}") ms)|≤ 1.25|$(awk -v r="$ratio" 'BEGIN { print (r <= 1.25) ? "pass" : "FAIL" }')"
