#!/usr/bin/env bash
# The test window under Xvfb: a click opens the File level, the mouse moves over its items and opens the
# Recent submenu, a screenshot is taken, an item of the submenu is chosen; the Help level is closed by a
# click outside the program's windows; then File and Exit end the program. Usage: menu_run.sh EXE SCREENSHOT
set -euo pipefail
exe=$1 shot=$2
here=$(cd "$(dirname "$0")/../smoke" && pwd)
. "$here/xvfb.sh"
out=$(mktemp)
pid=""
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; kill $HERB_XVFB_PID 2>/dev/null || true; rm -f "$out"' EXIT
herb_xvfb
"$exe" >"$out" &
pid=$!

# The centre of the last reported item: centre WHAT LEVEL POSITION (waits for it).
centre() {
  local line=""
  for _ in $(seq 100); do
    line=$(grep "^$1 $2 $3 " "$out" | tail -n1 || true)
    [ -n "$line" ] && break
    sleep 0.1
  done
  [ -n "$line" ] || { echo "no $1 $2 $3 in the program's report" >&2; cat "$out" >&2; exit 1; }
  echo "$line" | awk '{ printf "%d %d\n", ($4 + $6) / 2, ($5 + $7) / 2 }'
}
move() { xdotool mousemove "$1" "$2"; sleep 0.3; }

herb_wait_window 'Menu test window' >/dev/null || { echo "the window did not appear" >&2; exit 1; }
sleep 0.5
move $(centre bar 0 0)
xdotool click 1
# Over New and Open, then Recent: its submenu opens beside it; then onto its second item.
move $(centre item 0 0)
move $(centre item 0 1)
move $(centre item 0 9)
move $(centre item 1 1)
sleep 0.5
import -window root "$shot"
xdotool click 1
sleep 0.3
grep -q '^clicked Recent2Item$' "$out" || { echo "the submenu item was not chosen" >&2; cat "$out" >&2; exit 1; }
# A click outside the program's windows closes the menus.
move $(centre bar 0 2)
xdotool click 1
centre item 0 0 >/dev/null
n=$(grep -c '^menus closed$' "$out" || true)
move 900 700
xdotool click 1
for _ in $(seq 30); do [ "$(grep -c '^menus closed$' "$out" || true)" -gt "$n" ] && break; sleep 0.1; done
[ "$(grep -c '^menus closed$' "$out" || true)" -gt "$n" ] || { echo "a click outside left the menus open" >&2; exit 1; }
# File, then Exit, the level's last item.
move $(centre bar 0 0)
xdotool click 1
sleep 0.3
move $(centre item 0 11)
xdotool click 1
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "the program did not end after Exit" >&2; exit 1; fi
rc=0
wait "$pid" || rc=$?
pid=""
grep -q '^clicked ExitItem$' "$out" || { echo "Exit was not chosen" >&2; exit 1; }
echo "exit code $rc; screenshot $shot"
[ "$rc" -eq 0 ]
