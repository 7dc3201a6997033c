#!/usr/bin/env bash
# Latency of a signed-in client while many idle connections are held open, and while sign-ins are hashing.
#   bench/idle_connections.sh [idle=3000] [requests=2000]
# Prints p50/p99/max of GET /api/auth/me over one kept-alive connection, and of the same over a new connection each
# time, in three phases: quiet; with IDLE idle connections open (spread over several loopback addresses, as many
# clients would be); and with 8 sign-ins running in a loop. The target is p99 < 50 ms with 3,000 idle connections.
# Loopback only, bounded in time. Not part of `make test`.
set -euo pipefail
cd "$(dirname "$0")/.."
IDLE=${1:-3000}
REQUESTS=${2:-2000}
SERVICE=build/native/service/tavro-service
[ -x "$SERVICE" ] || { echo "build $SERVICE first (cmake --build build/native --target tavro-service)" >&2; exit 1; }
ulimit -n "$(ulimit -Hn)"

WORK=$(mktemp -d)
PASS=bench-$RANDOM-$RANDOM
cleanup() {
  [ -n "${SERVICE_PID:-}" ] && kill -TERM "$SERVICE_PID" 2>/dev/null && wait "$SERVICE_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

TAVRO_DEMO_PASSWORD=$PASS "$SERVICE" seed --db "$WORK/bench.db" >/dev/null
"$SERVICE" serve --db "$WORK/bench.db" --listen 127.0.0.1:0 --quiet --threads "${THREADS:-4}" >"$WORK/out" 2>"$WORK/err" &
SERVICE_PID=$!
for _ in $(seq 100); do grep -q listening "$WORK/out" 2>/dev/null && break; sleep 0.1; done
PORT=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/out")

/usr/bin/python3 - "$PORT" "$PASS" "$IDLE" "$REQUESTS" <<'PY'
import http.client, json, socket, sys, threading, time

port, password, idle_count, requests = int(sys.argv[1]), sys.argv[2], int(sys.argv[3]), int(sys.argv[4])

def login(email="owner@demo.test", pw=password):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    c.request("POST", "/api/auth/login", json.dumps({"email": email, "password": pw}),
              {"Content-Type": "application/json"})
    r = c.getresponse()
    body = r.read()
    c.close()
    return r.status, body

status, body = login()
assert status == 200, body
token = json.loads(body)["token"]
headers = {"Authorization": "Bearer " + token}

def measure(label):
    kept = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    for fresh in (False, True):
        times, failures = [], 0
        n = requests if not fresh else max(200, requests // 4)
        for _ in range(n):
            t = time.perf_counter()
            try:
                c = http.client.HTTPConnection("127.0.0.1", port, timeout=30) if fresh else kept
                c.request("GET", "/api/auth/me", headers=headers)
                r = c.getresponse()
                r.read()
                if r.status != 200:
                    failures += 1
                if fresh:
                    c.close()
            except Exception:
                failures += 1
                kept = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
            times.append((time.perf_counter() - t) * 1000)
        times.sort()
        p = lambda q: times[min(len(times) - 1, int(q * len(times)))]
        print(f"{label:<34} {'new connection' if fresh else 'kept-alive':<15} n={n:<5} "
              f"p50={p(0.50):6.2f} ms  p99={p(0.99):6.2f} ms  max={times[-1]:7.2f} ms  failed={failures}")
    kept.close()

measure("quiet")

idle = []
sources = [f"127.0.0.{i}" for i in range(2, 2 + max(1, idle_count // 200 + 1))]
for i in range(idle_count):
    s = socket.socket()
    s.bind((sources[i % len(sources)], 0))
    s.connect(("127.0.0.1", port))
    idle.append(s)
time.sleep(1.0)
measure(f"{idle_count} idle connections")

stop = threading.Event()
def sign_in_loop():
    while not stop.is_set():
        login("teller@demo.test", password)  # right password: a full argon2id check, and no lockout
signers = [threading.Thread(target=sign_in_loop) for _ in range(8)]
for t in signers:
    t.start()
time.sleep(0.5)
measure(f"{idle_count} idle + 8 sign-ins")
stop.set()
for t in signers:
    t.join()
for s in idle:
    s.close()
PY
