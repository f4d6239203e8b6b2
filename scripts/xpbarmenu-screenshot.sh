#!/usr/bin/env bash
# The test window with its menus painted by the menu side-bar component, under a private Xvfb display: a
# click opens the File level, the mouse moves over its items and opens the Recent submenu, rests on the
# submenu's second item, and a screenshot is saved; that item is then chosen.
# Usage: scripts/xpbarmenu-screenshot.sh [OUT.png]   (uses the build of scripts/build.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
shot=${1:-$build/screenshot-xpbarmenu.png}
. "$root/tests/smoke/xvfb.sh"
. "$root/tests/menuform/menu_report.sh"
menu_start "$build/tests/menuform/xpbarmenu_run"
move $(centre bar 0 0)
until_reported item 0 0 xdotool click 1
move $(centre item 0 0)
move $(centre item 0 1)
# Recent opens its submenu; the mouse wiggles on it until the submenu is shown.
move $(centre item 0 9)
until_reported item 1 1 xdotool mousemove_relative -- 0 1
move $(centre item 1 1)
sleep 0.5
import -window root "$shot"
xdotool click 1
sleep 0.3
grep -q '^clicked Recent2Item$' "$MENU_OUT" || { echo "the submenu item was not chosen" >&2; cat "$MENU_OUT" >&2; exit 1; }
echo "screenshot: $shot"
