#!/usr/bin/env bash
# `make run`: starts tavro-service with the demo business (seeded into var/demo.db on first run), serving the
# browser build and the API on the local service address, and prints where to open it.
# With a display ($DISPLAY or $WAYLAND_DISPLAY) it also opens the desktop window, which talks to that address.
#   TAVRO_DEMO_PASSWORD     password of the demo accounts when the database is first seeded (default: tavro-demo)
#   TAVRO_HOST, TAVRO_PORT  the address to listen on (default 127.0.0.1:8787)
set -euo pipefail
cd "$(dirname "$0")/.."
HOST=${TAVRO_HOST:-127.0.0.1}
PORT=${TAVRO_PORT:-8787}
SERVICE=build/native/service/tavro-service
DB=var/demo.db
export TAVRO_DEMO_PASSWORD=${TAVRO_DEMO_PASSWORD:-tavro-demo}
[ -f dist/web/index.html ] || { echo "dist/web is missing: run 'make web' first" >&2; exit 1; }
[ -x "$SERVICE" ] || { echo "$SERVICE is missing: run 'make native' first" >&2; exit 1; }
mkdir -p var
if [ ! -f "$DB" ]; then
  "$SERVICE" seed --db "$DB"
else
  echo "Using the existing demo database $DB (delete it to seed again with TAVRO_DEMO_PASSWORD)."
fi
echo "Sign in as owner@demo.test (also manager@, teller@, admin@demo.test) with the demo password."
DESKTOP=build/native/host/tavro-dashboard
# With a display, open the desktop window; the service runs beside it and stops when the window closes.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$DESKTOP" ]; then
  "$SERVICE" serve --db "$DB" --listen "$HOST:$PORT" --web dist/web &
  server=$!
  trap 'kill -TERM "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
  echo "Opening the Tavro Dashboard window (also at http://$HOST:$PORT/ in a browser)."
  "$DESKTOP"
  exit
fi
echo "Open http://$HOST:$PORT/ in a browser (Ctrl+C stops)."
exec "$SERVICE" serve --db "$DB" --listen "$HOST:$PORT" --web dist/web
