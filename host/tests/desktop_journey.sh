#!/usr/bin/env bash
# The desktop program as an owner meets it, on a virtual display against a real tavro-service.
#
#   desktop_journey.sh <tavro-dashboard> <tavro-service> <close helper>
#
# 1. Signs in, creates a branch and sees it listed (the service must allow the page's cross-origin
#    requests, Idempotency-Key included); exports the list twice: two files in the Downloads folder, the
#    second numbered, and "Show in folder" opens that folder.
# 2. The engine's page menu is replaced: a right click offers no Back/Reload.
# 3. A second start brings the running window forward and opens no other.
# 4. The page's process is killed: the window reloads the page, which says so.
# 5. The service stops: the page says so plainly; started again, the page carries on without a reload.
# 6. A Downloads folder that cannot be made: the export says it failed.
# 6b. A new ingredient at 0.0325 EGP a gram is saved and listed with that cost.
# 6c. Someone is added from the Employees screen and listed.
# 6d. A menu category is created from the menu screen and listed.
# 6e. A business rule is changed on the rules screen and saved after its old → new confirmation.
# 6f. Waste is recorded at Zamalek and listed in the waste log.
# 6g. A business signed up with the code from the outbox goes through the set-up wizard to the dashboard.
# 7. A start-up failure is shown in a dialog as well as on standard error, and exits 101.
# The desktop build talks to 127.0.0.1:8787, so the test runs in a network namespace of its own where
# that port is free whatever else runs on the machine.
set -euo pipefail

program=$1
service=$2
closer=$3
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${TAVRO_JOURNEY_NETNS:-}" ]; then
  export TAVRO_JOURNEY_NETNS=1
  if unshare -rn true 2>/dev/null; then
    exec unshare -rn sh -c 'ip link set lo up && exec "$0" "$@"' "$0" "$@"
  fi
  echo "no private network namespace here: using the machine's 127.0.0.1:8787" >&2
fi
if [ -z "${TAVRO_WINDOW_TEST_DISPLAY:-}" ]; then
  export TAVRO_WINDOW_TEST_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$@"
fi

title='Tavro — Dashboard'
work=$(mktemp -d)
pid=
service_pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$service_pid" ] && kill -0 "$service_pid" 2>/dev/null; then kill "$service_pid" 2>/dev/null || true; fi
  for _ in 1 2 3 4 5 6 7 8 9 10; do rm -rf "$work" 2>/dev/null && break; sleep 0.5; done
  return 0
}
trap cleanup EXIT

password=journey-$RANDOM-$RANDOM
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
export TAVRO_LOG=debug TAVRO_START_PATH=/branches
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications"
downloads="$HOME/Downloads"
echo "XDG_DOWNLOAD_DIR=\"\$HOME/Downloads\"" > "$XDG_CONFIG_HOME/user-dirs.dirs"
# "Show in folder" opens the folder in the default application for folders: here, one that notes it.
cat > "$XDG_DATA_HOME/applications/tavro-test-folder.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Folder note
Exec=sh -c 'echo "\$1" > "$work/shown"' sh %u
MimeType=inode/directory;
DESKTOP
printf '[Default Applications]\ninode/directory=tavro-test-folder.desktop\n' > "$XDG_CONFIG_HOME/mimeapps.list"

fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/log*; do
    [ -f "$f" ] || continue
    echo "--- $(basename "$f") ---" >&2
    tail -n 40 "$f" >&2
  done
  exit 1
}

wait_for() {  # file, fixed text, seconds
  local deadline=$((SECONDS + $3))
  until grep -qF -- "$2" "$1"; do
    if grep -q 'a debug probe failed' "$1" 2>/dev/null; then fail "$(grep 'a debug probe failed' "$1" | tail -n 1)"; fi
    [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || fail "the program ended before: $2"
    [ $SECONDS -lt $deadline ] || fail "no '$2' within $3 s"
    sleep 0.2
  done
}

probe() {  # name: the probe file for the program
  { cat "$here/journey/common.js"; sed "s/__PASSWORD__/'$password'/" "$here/journey/$1.js"; } > "$work/$1.probe.js"
  echo "$work/$1.probe.js"
}

find_window() {
  local wid= deadline=$((SECONDS + 60))
  until [ -n "$wid" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended before showing a window"
    [ $SECONDS -lt $deadline ] || fail "no window titled '$title' within 60 s"
    wid=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] || sleep 0.2
  done
  echo "$wid"
}

start_program() {  # log name, probe name
  local attempt deadline
  for attempt in 1 2; do
    : > "$work/$1"
    TAVRO_DEBUG_PROBE=$(probe "$2") "$program" 2> "$work/$1" &
    pid=$!
    # A display server busy with the last window can refuse a new client for a moment: start again, once.
    deadline=$((SECONDS + 5))
    while [ $SECONDS -lt $deadline ] && ! grep -qE 'cannot open a display|window main opening' "$work/$1"; do
      sleep 0.2
    done
    grep -qF 'cannot open a display' "$work/$1" || return 0
    wait "$pid" || true
    echo "the display refused the program (attempt $attempt); starting it again" >&2
    sleep 2
  done
}

close_program() {
  "$closer" "$1"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program exited with status $status after its window closed"
}

shot() {  # a moment for the last frame to reach the screen
  sleep 1.5
  import -window root "$PWD/desktop-$1.png"
}

# ---- the service -----------------------------------------------------------------------------------
TAVRO_DEMO_PASSWORD=$password "$service" seed --db "$work/demo.db" > /dev/null
start_service() {
  "$service" serve --db "$work/demo.db" --listen 127.0.0.1:8787 --quiet > "$work/log.service" 2>&1 &
  service_pid=$!
  local deadline=$((SECONDS + 30))
  until grep -q 'listening on' "$work/log.service"; do
    kill -0 "$service_pid" 2>/dev/null || fail "the service did not start"
    [ $SECONDS -lt $deadline ] || fail "the service is not listening after 30 s"
    sleep 0.2
  done
}
start_service

# ---- 1. sign in, create a branch, export twice --------------------------------------------------------
start_program log journey
wid=$(find_window)
wait_for "$work/log" "probe: branch created and listed" 180
wait_for "$work/log" "probe: journey done" 120
grep -F "probe: day start saved: " "$work/log" | grep -qE "An order at 1:30.AM on Friday counts on Thursday" ||
  fail "the day start example: $(grep -F 'probe: day start' "$work/log")"
stored=$(/usr/bin/python3 - "$work/demo.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True)
print(db.execute("SELECT day_starts_at FROM branches WHERE name = 'Dokki from the desktop'").fetchone()[0])
PY
)
[ "$stored" = "03:00" ] || fail "the day start stored from the window is $stored"
day=$(TZ=Africa/Cairo date +%F)
expected=$(printf '%s\n' "Tavro-Branches-$day (2).xlsx" "Tavro-Branches-$day.xlsx")
actual=$(ls "$downloads" | LC_ALL=C sort)
[ "$actual" = "$(echo "$expected" | LC_ALL=C sort)" ] || fail "Downloads holds: $actual"
for f in "$downloads"/*.xlsx; do
  /usr/bin/python3 -W ignore - "$f" <<'PY' || fail "$f is not the branches workbook"
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])["Branches"]
cells = [str(c) for row in ws.iter_rows(values_only=True) for c in row if c is not None]
sys.exit(0 if "Dokki from the desktop" in cells and "Zamalek" in cells else 1)
PY
done
grep -qF "probe: export 2: " "$work/log" && grep -F "probe: export 2: " "$work/log" | grep -qF "Tavro-Branches-$day (2).xlsx is saved in $downloads" ||
  fail "the second export's notice does not say where: $(grep -F 'probe: export 2' "$work/log")"
deadline=$((SECONDS + 15))
until [ -s "$work/shown" ]; do
  [ $SECONDS -lt $deadline ] || fail "\"Show in folder\" opened nothing"
  sleep 0.2
done
# The folder application gets the folder (as a path or a file: address).
case "$(cat "$work/shown")" in "$downloads" | "$downloads/" | "file://$downloads" | "file://$downloads/") ;;
  *) fail "\"Show in folder\" opened $(cat "$work/shown")" ;;
esac
shot journey-en

# ---- 2. the context menu ----------------------------------------------------------------------------
eval "$(xdotool getwindowgeometry --shell "$wid" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 120)) click 3
wait_for "$work/log" "context menu:" 20
menu=$(grep 'context menu:' "$work/log" | tail -n 1)
case "$menu" in *Back* | *Forward* | *Reload*) fail "the engine's page menu is shown: $menu" ;; esac
case "$menu" in *"Inspect Element"*) ;; *) fail "no Inspect Element while debugging: $menu" ;; esac
xdotool key Escape

# ---- 3. a second start --------------------------------------------------------------------------------
second_status=0
timeout 30 "$program" 2> "$work/log.second" || second_status=$?
[ "$second_status" -eq 0 ] || fail "the second start exited with $second_status"
grep -q 'already running' "$work/log.second" || fail "the second start did not find the first"
wait_for "$work/log" "a second start asked for the window" 10
[ "$(xdotool search --onlyvisible --name "^${title}\$" | wc -l)" -eq 1 ] || fail "a second window opened"

# ---- 4. the page's process is killed ------------------------------------------------------------------
descendants() {
  local p
  for p in $(ps -o pid= --ppid "$1"); do echo "$p"; descendants "$p"; done
}
web=
for p in $(descendants "$pid"); do
  [ "$(ps -o comm= -p "$p" 2>/dev/null)" = WebKitWebProces ] && web=$p && break
done
[ -n "$web" ] || fail "no web process under the program"
kill -9 "$web"
wait_for "$work/log" "the page's process crashed; reloading the page" 20
wait_for "$work/log" "probe: after reload: /branches notice: The page stopped unexpectedly" 90
shot crash-reload-en

# ---- 5. the service stops and comes back: a plain message, then recovery without a reload -------------
loads=$(grep -c 'page loaded' "$work/log")
kill "$service_pid"
wait "$service_pid" || true
wait_for "$work/log" "probe: service down: The Tavro service on this computer is not answering" 60
shot service-down-en
start_service
wait_for "$work/log" "probe: service back" 90
[ "$(grep -c 'page loaded' "$work/log")" -eq "$loads" ] || fail "the page was reloaded to recover"
close_program "$wid"

# ---- 6. a save that cannot be made --------------------------------------------------------------------
echo "not a folder" > "$HOME/Blocked"
echo "XDG_DOWNLOAD_DIR=\"\$HOME/Blocked\"" > "$XDG_CONFIG_HOME/user-dirs.dirs"
start_program log.fail save_fails
wid=$(find_window)
wait_for "$work/log.fail" "probe: export: " 180
grep -F "probe: export: " "$work/log.fail" | grep -qF "Export failed: the file could not be saved in $HOME/Blocked." ||
  fail "a failed save read: $(grep -F 'probe: export: ' "$work/log.fail")"
[ "$(cat "$HOME/Blocked")" = "not a folder" ] || fail "the file in the way was changed"
close_program "$wid"

# ---- 6b. a catalogue write: an ingredient at a fraction of a piastre a gram -----------------------------
TAVRO_START_PATH=/inventory/ingredients start_program log.ingredient ingredient
wid=$(find_window)
wait_for "$work/log.ingredient" "probe: ingredient done" 180
grep -F "probe: ingredient listed: " "$work/log.ingredient" | grep -qF "EGP 0.0325 / g" ||
  fail "the new ingredient reads: $(grep -F 'probe: ingredient listed' "$work/log.ingredient")"
shot ingredient-en
close_program "$wid"

# ---- 6c. staff: someone added from the Employees screen in the window -----------------------------------
TAVRO_START_PATH=/staff/employees start_program log.staff staff
wid=$(find_window)
wait_for "$work/log.staff" "probe: employee added and listed" 180
shot staff-employee-en
close_program "$wid"

# ---- 6d. menu: a category created from the menu screen in the window -------------------------------------
TAVRO_START_PATH='/menu/items?tab=categories' start_program log.menu menu
wid=$(find_window)
wait_for "$work/log.menu" "probe: category added and listed" 180
shot menu-category-en
close_program "$wid"

# ---- 6e. staff: a business rule saved from the rules screen in the window, after its confirmation ---------
TAVRO_START_PATH=/staff/rules start_program log.rules rules
wid=$(find_window)
wait_for "$work/log.rules" "probe: rules saved" 180
shot staff-rules-en
close_program "$wid"

# ---- 6f. stock: waste recorded at a branch in the window ----------------------------------------------
zamalek=$(sqlite3 "$work/demo.db" "SELECT id FROM branches WHERE name = 'Zamalek'")
TAVRO_START_PATH="/inventory/waste?branchId=$zamalek" start_program log.waste waste
wid=$(find_window)
wait_for "$work/log.waste" "probe: waste done" 180
grep -F "probe: waste listed: " "$work/log.waste" | grep -qF "Expired" ||
  fail "the waste entry reads: $(grep -F 'probe: waste listed' "$work/log.waste")"
shot waste-en
close_program "$wid"

# ---- 6g. sign-up and the set-up wizard --------------------------------------------------------------------
api=http://127.0.0.1:8787/api/public/signup
json_field() { /usr/bin/python3 -c "import json,sys; print(json.load(sys.stdin)['$1'])"; }
signup_id=$(curl -sf -H 'Content-Type: application/json' "$api/start" \
  -d "{\"business_name\":\"New Roastery\",\"name\":\"Window Owner\",\"email\":\"wizard@desktop.test\",\"phone\":\"01002223333\",\"password\":\"$password\"}" |
  json_field signup_id) || fail "sign-up did not start"
[ "$(stat -c %a "$work/demo.db.outbox")" = 600 ] || fail "the outbox is readable by others"
code=$(tail -n 1 "$work/demo.db.outbox" | json_field code)
signup_token=$(curl -sf -H 'Content-Type: application/json' "$api/verify" \
  -d "{\"signup_id\":\"$signup_id\",\"code\":\"$code\"}" | json_field signup_token) || fail "the code was refused"
curl -sf -o /dev/null -H 'Content-Type: application/json' "$api/complete" -d "{\"signup_token\":\"$signup_token\"}" ||
  fail "sign-up did not complete"
! grep -qF "$code" "$work/log.service" || fail "the sign-up code reached the service log"
TAVRO_START_PATH=/ start_program log.wizard wizard
wid=$(find_window)
wait_for "$work/log.wizard" "probe: wizard finished" 180
shot wizard-en
close_program "$wid"

# ---- 7. a start-up failure -----------------------------------------------------------------------------
env -u HOME -u XDG_DATA_HOME "$program" 2> "$work/log.startfail" &
pid=$!
dialog= deadline=$((SECONDS + 30))
until [ -n "$dialog" ]; do
  kill -0 "$pid" 2>/dev/null || fail "the program ended without showing its failure"
  [ $SECONDS -lt $deadline ] || fail "no failure dialog within 30 s"
  dialog=$(xdotool search --onlyvisible --name '^Tavro Dashboard$' 2>/dev/null | head -n 1 || true)
  [ -n "$dialog" ] || sleep 0.2
done
shot startup-failure
grep -qF "the generated configuration failed during its creation" "$work/log.startfail" ||
  fail "the failure is not on standard error"
"$closer" "$dialog"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 101 ] || fail "a start-up failure exited with $status, not 101"

echo "desktop journey passed"
