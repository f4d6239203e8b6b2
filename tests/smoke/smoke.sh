#!/usr/bin/env bash
# Starts the real program under Xvfb on the sample database, saves a screenshot of the main window, ends the
# program through its Exit button and checks exit code 0.
# Usage: smoke.sh EXE DRIVER_LIB MDBWRITE SAMPLE_SOURCE SCREENSHOT
set -euo pipefail
exe=$1 driver=$2 mdbwrite=$3 sample=$4 shot=$5
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sandbox.sh"
. "$here/xvfb.sh"
herb_session "$exe" "$driver" "$("$mdbwrite" --print-password "$sample")"
sleep 1
import -window root "$shot"
# The Exit button is the fourth tool button: left 205, 73 wide, 36 high, in the client area.
xdotool mousemove $((X + 205 + 36)) $((Y + 18))
sleep 0.3
herb_until_exit "$HERB_PID" xdotool click 1 || { echo "program did not end after the Exit click" >&2; exit 1; }
echo "exit code $HERB_RC; screenshot $shot"
[ "$HERB_RC" -eq 0 ]
