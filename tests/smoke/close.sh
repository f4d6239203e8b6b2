#!/usr/bin/env bash
# Closing the main window (Alt+F4) ends the program with exit code 0.
# Usage: close.sh EXE DRIVER_LIB MDBWRITE SAMPLE_SOURCE
set -euo pipefail
exe=$1 driver=$2 mdbwrite=$3 sample=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sandbox.sh"
. "$here/xvfb.sh"
herb_session "$exe" "$driver" "$("$mdbwrite" --print-password "$sample")"
sleep 0.5
# The window is gone before the key is released, so xdotool's own result does not count.
herb_until_exit "$HERB_PID" xdotool key --window "$HERB_WIN" alt+F4 || { echo "program did not end after Alt+F4" >&2; exit 1; }
echo "exit code $HERB_RC"
[ "$HERB_RC" -eq 0 ]
