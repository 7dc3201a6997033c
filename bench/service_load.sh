#!/usr/bin/env bash
# Load figure for tavro-service: GET /api/branches with 100 concurrent connections (wrk) while 50 live-update
# streams stay open. Loopback only, bounded in time. Not part of `make test`.
#   bench/service_load.sh [seconds=15]
set -euo pipefail
cd "$(dirname "$0")/.."
DURATION=${1:-15}
SERVICE=build/native/service/tavro-service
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

wrk -t2 -c100 -d"${DURATION}s" --latency -H "Authorization: Bearer $TOKEN" "$BASE/api/branches?include_warehouses=true" | tee "$WORK/wrk"
echo
echo "GET /api/branches, 100 connections, 50 open streams, ${DURATION}s on $(nproc) cores:"
echo "  $(grep 'Requests/sec' "$WORK/wrk")"
echo "  p99 latency: $(awk '$1=="99%"{print $2}' "$WORK/wrk")"
