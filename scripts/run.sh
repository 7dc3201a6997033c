#!/usr/bin/env bash
# `make run`: serves the browser build on the local service address and prints where to open it.
# With a display ($DISPLAY or $WAYLAND_DISPLAY) it also opens the desktop window, which talks to that address.
# (tavro-service takes this over once it serves the web build itself.)
set -euo pipefail
cd "$(dirname "$0")/.."
HOST=${TAVRO_HOST:-127.0.0.1}
PORT=${TAVRO_PORT:-8787}
[ -f dist/web/index.html ] || { echo "dist/web is missing: run 'make web' first" >&2; exit 1; }
DESKTOP=build/native/host/tavro-dashboard
# With a display, open the desktop window; the server runs beside it and stops when the window closes.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$DESKTOP" ]; then
  node scripts/serve-web.mjs --dir dist/web --host "$HOST" --port "$PORT" &
  server=$!
  trap 'kill "$server" 2>/dev/null || true' EXIT
  echo "Opening the Tavro Dashboard window (also at http://$HOST:$PORT/ in a browser)."
  "$DESKTOP"
  exit
fi
echo "Open http://$HOST:$PORT/ in a browser (Ctrl+C stops)."
exec node scripts/serve-web.mjs --dir dist/web --host "$HOST" --port "$PORT"
