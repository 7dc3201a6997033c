#!/usr/bin/env bash
# `make run`: serves the browser build on the local service address and prints where to open it.
# (tavro-service takes this over once it serves the web build itself; the desktop window comes after.)
set -euo pipefail
cd "$(dirname "$0")/.."
HOST=${TAVRO_HOST:-127.0.0.1}
PORT=${TAVRO_PORT:-8787}
[ -f dist/web/index.html ] || { echo "dist/web is missing: run 'make web' first" >&2; exit 1; }
echo "Open http://$HOST:$PORT/ in a browser (Ctrl+C stops)."
exec node scripts/serve-web.mjs --dir dist/web --host "$HOST" --port "$PORT"
