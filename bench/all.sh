#!/usr/bin/env bash
# `make bench`: every speed goal measured on this machine, side by side in one run, then one table of goal, measured
# value and pass/fail, with the machine's load. Builds nothing itself (the Makefile does). Not part of `make test`.
#   bench/all.sh
set -uo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT
rows=()
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

section() { echo; echo "== $1"; }
add_results() { while IFS= read -r line; do rows+=("${line#result: }"); done < <(grep '^result: ' "$1"); }
missing() { rows+=("$1|not measured: $2|$3|FAIL"); }

section "sign-in page (bench/login-size.mjs)"
if node bench/login-size.mjs > "$log/login" 2>&1; then
  cat "$log/login"
  kb=$(sed -n 's/.*JavaScript + CSS + page \([0-9.]*\) KB Brotli.*/\1/p' "$log/login")
  rows+=("/login JavaScript + CSS, Brotli|${kb} KB|≤ 150 KB|$(awk -v v="$kb" 'BEGIN { print (v <= 150) ? "pass" : "FAIL" }')")
else
  cat "$log/login"; missing "/login JavaScript + CSS, Brotli" "the bench failed" "≤ 150 KB"
fi

section "desktop start-up (bench/host-startup.sh)"
if bench/host-startup.sh build/native/host/tavro-dashboard "${HOST_RUNS:-5}" > "$log/host" 2>&1; then
  cat "$log/host"; add_results "$log/host"
else
  cat "$log/host"; missing "desktop first paint ÷ bare window" "the bench failed" "≤ 1.25"
fi

section "service (bench/service_load.sh)"
if bench/service_load.sh "${SERVICE_SECONDS:-10}" "${SERVICE_ROUNDS:-2}" > "$log/service" 2>&1; then
  cat "$log/service"; add_results "$log/service"
else
  cat "$log/service"; missing "service throughput /api/branches ÷ /api/health" "the bench failed" "≥ 0.40"
fi

section "workbook export, 50,000 × 8 (bench/export-bench.mjs in Node, bench/export-browser.mjs in Chromium)"
KINDS=xlsx node bench/export-bench.mjs > "$log/node" 2>&1; cat "$log/node"
KINDS=xlsx node bench/export-browser.mjs > "$log/chromium" 2>&1; cat "$log/chromium"
node_ms=$(sed -n 's/^node-xlsx-ms \([0-9]*\).*/\1/p' "$log/node")
chrome_ms=$(sed -n 's/^chromium-xlsx-ms \([0-9]*\).*/\1/p' "$log/chromium")
gap_ms=$(sed -n 's/.*frame-gap-ms \([0-9]*\).*/\1/p' "$log/chromium")
if [ -n "$node_ms" ] && [ -n "$chrome_ms" ]; then
  ratio=$(awk -v c="$chrome_ms" -v n="$node_ms" 'BEGIN { printf "%.2f", c / n }')
  rows+=("export in Chromium ÷ in Node|${ratio} (${chrome_ms} / ${node_ms} ms)|≤ 1.50|$(awk -v r="$ratio" 'BEGIN { print (r <= 1.5) ? "pass" : "FAIL" }')")
  rows+=("page's longest wait for a frame during the export|${gap_ms} ms|≤ 100 ms|$(awk -v g="$gap_ms" 'BEGIN { print (g <= 100) ? "pass" : "FAIL" }')")
else
  missing "export in Chromium ÷ in Node" "a bench failed" "≤ 1.50"
fi

echo
echo "Speed goals — $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load before ${load_before}, after $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%s\n' "goal|measured|target|result" "${rows[@]}" | column -t -s '|'
for r in "${rows[@]}"; do [[ "$r" == *"|FAIL" ]] && exit 1; done
exit 0
