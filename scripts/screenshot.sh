#!/usr/bin/env bash
# Shows the program on the sample database under a private Xvfb display, opens the first category,
# clicks its first herb and saves a screenshot: scripts/screenshot.sh [OUT.png]
# Uses the build of scripts/build.sh and a private HOME and ODBC configuration.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=${1:-$build/screenshot-herb.png}
. "$root/tests/smoke/sandbox.sh"
. "$root/tests/smoke/xvfb.sh"
herb_session "$build/bin/herbref" "$build/lib/libherbmdbodbc.so" \
  "$("$build/tools/mdbwriter/mdbwrite" --print-password "$root/tools/sample/herbs.txt")"
sleep 0.5
# Tree rows are 18 pixels high from the top of the tree pane (client y 40); the expand button of a
# root stands at x 12, its text at x 50.
row() { echo $((Y + 40 + 9 + 18 * $1)); }
xdotool mousemove $((X + 12)) "$(row 0)"; sleep 0.3; xdotool click 1; sleep 0.5
xdotool mousemove $((X + 70)) "$(row 1)"; sleep 0.3; xdotool click 1; sleep 1
import -window root "$out"
echo "screenshot: $out"
