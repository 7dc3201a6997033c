#!/usr/bin/env bash
# Runs each service fuzz target for SECONDS over its corpus in the tree. New inputs the run finds go to a
# scratch folder, so the tree's corpus changes only when someone copies a finding in on purpose.
#   service/fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail
build=${1:?build dir}
seconds=${2:?seconds}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in http_request json_body; do
  mkdir -p "$scratch/$target"
  echo "fuzzing $target for ${seconds}s"
  "$build/service/fuzz/tavro_service_${target}_fuzz" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=20 \
    -print_final_stats=1 -artifact_prefix="$scratch/" "$scratch/$target" "$here/corpus/$target" 2>"$scratch/$target.log" || {
    tail -60 "$scratch/$target.log"
    for f in "$scratch"/crash-* "$scratch"/timeout-* "$scratch"/oom-*; do
      [ -e "$f" ] && { mkdir -p "$build/fuzz-findings"; cp "$f" "$build/fuzz-findings/"; echo "input kept: $build/fuzz-findings/$(basename "$f")"; }
    done
    exit 1
  }
  grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$scratch/$target.log" | tail -2
done
