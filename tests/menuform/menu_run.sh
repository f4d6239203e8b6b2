#!/usr/bin/env bash
# The test window under Xvfb: a click opens the File level, the mouse moves over its items and opens the
# Recent submenu, a screenshot is taken, an item of the submenu is chosen; the Help level is closed by a
# click outside the program's windows; a right click on the panel opens its popup menu and an item of it
# is chosen; then File and Exit end the program. Usage: menu_run.sh EXE SCREENSHOT
set -euo pipefail
exe=$1 shot=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../smoke/xvfb.sh"
. "$here/menu_report.sh"
menu_start "$exe"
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
grep -q '^clicked Recent2Item$' "$MENU_OUT" || { echo "the submenu item was not chosen" >&2; cat "$MENU_OUT" >&2; exit 1; }
# A click outside the program's windows closes the menus.
closed() { grep -c '^menus closed$' "$MENU_OUT" || true; }
n0=$(lines)
move $(centre bar 0 2)
xdotool click 1
centre_new "$n0" item 0 0 >/dev/null
n=$(closed)
move 900 700
xdotool click 1
for _ in $(seq 30); do [ "$(closed)" -gt "$n" ] && break; sleep 0.1; done
[ "$(closed)" -gt "$n" ] || { echo "a click outside left the menus open" >&2; exit 1; }
# A right click on the panel opens its popup menu there; Properties is chosen.
read -r hx hy <<<"$(centre bar 0 2)"
move $((hx + 150)) $((hy + 100))
n0=$(lines)
xdotool click 3
move $(centre_new "$n0" item 0 3)
xdotool click 1
sleep 0.3
grep -q '^clicked PropertiesItem$' "$MENU_OUT" || { echo "the popup menu's item was not chosen" >&2; cat "$MENU_OUT" >&2; exit 1; }
# File, then Exit, the level's last item.
move $(centre bar 0 0)
n0=$(lines)
xdotool click 1
move $(centre_new "$n0" item 0 11)
xdotool click 1
for _ in $(seq 50); do kill -0 "$MENU_PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$MENU_PID" 2>/dev/null; then echo "the program did not end after Exit" >&2; exit 1; fi
rc=0
wait "$MENU_PID" || rc=$?
MENU_PID=""
grep -q '^clicked ExitItem$' "$MENU_OUT" || { echo "Exit was not chosen" >&2; exit 1; }
echo "exit code $rc; screenshot $shot"
[ "$rc" -eq 0 ]
