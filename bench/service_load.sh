#!/usr/bin/env bash
# Load figure for tavro-service: GET /api/branches as the owner and the open GET /api/health, each with 100 concurrent
# connections (wrk) while 50 live-update streams stay open, run alternately in one service run so both see the same
# machine. Goal: /api/branches reaches at least 40% of /api/health's throughput, with p99 at most 10 ms.
# Loopback only, bounded in time. Not part of `make test`.
#   bench/service_load.sh [seconds per round=10] [rounds=2]
# Prints a `result:` line per goal for `make bench`.
set -euo pipefail
cd "$(dirname "$0")/.."
DURATION=${1:-10}
ROUNDS=${2:-2}
SERVICE=${SERVICE:-build/native/service/tavro-service}
[ -x "$SERVICE" ] || { echo "build $SERVICE first (cmake --build build/native --target tavro-service)" >&2; exit 1; }
command -v wrk >/dev/null || { echo "wrk is missing (apt-get install wrk)" >&2; exit 1; }

WORK=$(mktemp -d)
PASS=bench-$RANDOM-$RANDOM
cleanup() {
  [ -n "${STREAMS_PID:-}" ] && kill "$STREAMS_PID" 2>/dev/null || true
  [ -n "${SERVICE_PID:-}" ] && kill -TERM "$SERVICE_PID" 2>/dev/null && wait "$SERVICE_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

TAVRO_DEMO_PASSWORD=$PASS "$SERVICE" seed --db "$WORK/bench.db" >/dev/null
"$SERVICE" serve --db "$WORK/bench.db" --listen 127.0.0.1:0 --quiet --threads "${THREADS:-4}" >"$WORK/out" 2>"$WORK/err" &
SERVICE_PID=$!
for _ in $(seq 100); do grep -q listening "$WORK/out" 2>/dev/null && break; sleep 0.1; done
PORT=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/out")
BASE=http://127.0.0.1:$PORT
TOKEN=$(curl -sf -X POST "$BASE/api/auth/login" -H 'Content-Type: application/json' \
  -d "{\"email\":\"owner@demo.test\",\"password\":\"$PASS\"}" | /usr/bin/python3 -c 'import json,sys; print(json.load(sys.stdin)["token"])')
BRANCH=$(curl -sf "$BASE/api/branches" -H "Authorization: Bearer $TOKEN" | /usr/bin/python3 -c 'import json,sys; print(json.load(sys.stdin)[0]["id"])')

# 50 open streams held by one small process; it reports how many opened with their heartbeat.
/usr/bin/python3 - "$PORT" "$TOKEN" "$BRANCH" >"$WORK/streams" <<'PY' &
import socket, sys, time
port, token, branch = int(sys.argv[1]), sys.argv[2], sys.argv[3]
socks = []
for _ in range(50):
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall((f"GET /api/realtime/stream?branch_id={branch}&topics=floor,tills HTTP/1.1\r\nHost: x\r\n"
               f"Accept: text/event-stream\r\nAuthorization: Bearer {token}\r\n\r\n").encode())
    socks.append(s)
opened = sum(1 for s in socks if b": heartbeat" in s.recv(4096))
print(opened, flush=True)
time.sleep(3600)
PY
STREAMS_PID=$!
for _ in $(seq 100); do [ -s "$WORK/streams" ] && break; sleep 0.1; done
echo "open streams: $(cat "$WORK/streams") of 50"

# wrk's latency figure in milliseconds.
to_ms() { awk '{ v = $1; if (v ~ /us$/) { sub(/us$/, "", v); v /= 1000 } else if (v ~ /ms$/) { sub(/ms$/, "", v) } else if (v ~ /s$/) { sub(/s$/, "", v); v *= 1000 } printf "%.2f\n", v }' <<< "$1"; }
run() {  # name url [auth]
  local out="$WORK/wrk-$1"
  if [ -n "${3:-}" ]; then
    wrk -t2 -c100 -d"${DURATION}s" --latency -H "Authorization: Bearer $TOKEN" "$2" > "$out"
  else
    wrk -t2 -c100 -d"${DURATION}s" --latency "$2" > "$out"
  fi
  local rps p99 errors
  rps=$(awk '/Requests\/sec/ { print $2 }' "$out")
  p99=$(to_ms "$(awk '$1=="99%" { print $2 }' "$out")")
  errors=$(awk '/Non-2xx|Socket errors/ { print }' "$out" | tr '\n' ' ')
  printf '  %-9s %10.0f requests/s   p99 %6.2f ms %s\n' "$1" "$rps" "$p99" "$errors" >&2
  echo "$rps $p99"
}

health_total=0; branches_total=0; worst_p99=0
for round in $(seq 1 "$ROUNDS"); do
  echo "round $round (load $(cut -d' ' -f1 /proc/loadavg)):" >&2
  read -r h _ < <(run health "$BASE/api/health")
  read -r b p < <(run branches "$BASE/api/branches?include_warehouses=true" auth)
  health_total=$(awk -v a="$health_total" -v b="$h" 'BEGIN { print a + b }')
  branches_total=$(awk -v a="$branches_total" -v b="$b" 'BEGIN { print a + b }')
  worst_p99=$(awk -v a="$worst_p99" -v b="$p" 'BEGIN { print (b > a ? b : a) }')
done
ratio=$(awk -v b="$branches_total" -v h="$health_total" 'BEGIN { printf "%.2f", b / h }')
echo
echo "GET /api/branches / GET /api/health throughput, 100 connections, 50 open streams, ${ROUNDS}×${DURATION}s on $(nproc) cores: ${ratio}"
echo "GET /api/branches worst p99 over the rounds: ${worst_p99} ms"
pass() { awk -v v="$1" -v op="$2" -v g="$3" 'BEGIN { ok = (op == ">=") ? (v >= g) : (v <= g); print ok ? "pass" : "FAIL" }'; }
echo "result: service throughput /api/branches ÷ /api/health|$ratio|≥ 0.40|$(pass "$ratio" '>=' 0.40)"
echo "result: service p99 of /api/branches|${worst_p99} ms|≤ 10 ms|$(pass "$worst_p99" '<=' 10)"
