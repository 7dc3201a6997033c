#!/usr/bin/env bash
# Window test of the desktop program on a virtual display.
#
#   window_test.sh <program> <close helper> fixture|app
#
# Starts the program, finds its window by title, checks the size and the minimum size, waits until the
# page has reached the sign-in route and painted it, takes a screenshot that must not be blank, then closes
# the window the way a window manager would and expects exit status 0.
#   fixture: the program over tests/fixtures/desktop, run twice: the scheme must allow ES modules, fetch
#            and instantiation of a .wasm file, and local storage that survives the restart; the host's
#            channel answers the top frame, while the page's scripts see no handler and a frame inside
#            the page is never answered.
#   app:     the real program over the desktop web build, opened on /login?redirect=%2Forders: the address
#            must be kept and the application must paint its sign-in screen.
set -euo pipefail

program=$1
closer=$2
mode=$3

if [ -z "${TAVRO_WINDOW_TEST_DISPLAY:-}" ]; then
  export TAVRO_WINDOW_TEST_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$@"
fi

title='Tavro — Dashboard'
work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  # The web engine's helper processes may still be writing their caches for a moment after the program ends.
  for _ in 1 2 3 4 5 6 7 8 9 10; do rm -rf "$work" 2>/dev/null && break; sleep 0.5; done
  return 0
}
trap cleanup EXIT

export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" TAVRO_LOG=debug

fail() {
  echo "FAIL: $*" >&2
  if [ -f "$work/log" ]; then
    echo "--- program log ---" >&2
    tail -n 40 "$work/log" >&2
  fi
  exit 1
}

geometry() {  # prints "W H" of the window
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
  echo "$WIDTH $HEIGHT"
}

wait_for_log() {  # pattern, seconds
  local deadline=$((SECONDS + $2))
  until grep -qF -- "$1" "$work/log"; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended before logging: $1"
    [ $SECONDS -lt $deadline ] || fail "no '$1' within $2 s"
    sleep 0.2
  done
}

run_once() {  # expected address prefix
  : > "$work/log"
  "$program" 2> "$work/log" &
  pid=$!

  local wid= deadline=$((SECONDS + 60))
  until [ -n "$wid" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended before showing a window"
    [ $SECONDS -lt $deadline ] || fail "no window titled '$title' within 60 s"
    wid=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] || sleep 0.2
  done
  local name
  name=$(xprop -id "$wid" _NET_WM_NAME)
  [ "$name" = "_NET_WM_NAME(UTF8_STRING) = \"$title\"" ] || fail "window title is $name"

  read -r w h < <(geometry "$wid")
  [ "$w" -eq 1400 ] && [ "$h" -eq 900 ] || fail "window is ${w}x${h}, expected 1400x900"

  wait_for_log "page address: $1" 90
  wait_for_log "first paint of sign-in page at /login" 90
  if [ "$mode" = fixture ]; then
    # The fixture page tries to leave for another site: the window must stay on the page.
    wait_for_log "navigation refused: https://example.invalid/elsewhere" 30
    sleep 0.5
    [ "$(grep 'page address:' "$work/log" | tail -n 1)" = "$(grep -m1 "page address: $1" "$work/log")" ] ||
      fail "the window left the page: $(grep 'page address:' "$work/log" | tail -n 1)"
  fi

  local shot="$PWD/window-$mode.png"
  import -window root "$shot"
  local colours deviation
  colours=$(convert "$shot" -format '%k' info:)
  deviation=$(convert "$shot" -colorspace Gray -format '%[fx:standard_deviation]' info:)
  [ "$colours" -ge 8 ] || fail "screenshot is blank ($colours colours)"
  awk -v d="$deviation" 'BEGIN { exit !(d > 0.02) }' || fail "screenshot is flat (deviation $deviation)"

  xdotool windowsize "$wid" 600 400
  sleep 1
  read -r w h < <(geometry "$wid")
  [ "$w" -ge 1024 ] && [ "$h" -ge 700 ] || fail "window shrank to ${w}x${h}, below 1024x700"
  xdotool windowsize "$wid" 1200 800
  sleep 1
  read -r w h < <(geometry "$wid")
  [ "$w" -eq 1200 ] && [ "$h" -eq 800 ] || fail "window did not resize to 1200x800 (is ${w}x${h})"

  "$closer" "$wid"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program exited with status $status after its window closed"
}

case "$mode" in
  fixture)
    run_once "tavro://localhost/login?redirect=%2F&wasm=ok&runs=1&channel=ok&frame=refused"
    # Local storage kept in the data directory survives a restart.
    run_once "tavro://localhost/login?redirect=%2F&wasm=ok&runs=2&channel=ok&frame=refused"
    [ -d "$XDG_DATA_HOME/com.tavro.dashboard" ] || fail "no storage under \$XDG_DATA_HOME/com.tavro.dashboard"
    ;;
  app)
    # A direct load of the sign-in route with a redirect parameter: the entry page answers, the address
    # keeps its path and query, and the application renders its sign-in screen there.
    export TAVRO_START_PATH='/login?redirect=%2Forders'
    run_once "tavro://localhost/login?redirect=%2Forders"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
echo "window test ($mode) passed"
